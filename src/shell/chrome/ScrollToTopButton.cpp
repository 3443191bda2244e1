/*
 * Paints a glow, a rounded square and a chevron in one widget, scaled together by a single
 * animation, and hands a press on the square to the callback. The widget is larger than the square
 * to make room for the glow, so placing and hit testing both have to allow for that margin.
 */
#include "shell/chrome/ScrollToTopButton.h"

#include "shell/chrome/MainShellTimings.h"
#include "shell/foundation/PaintEffects.h"
#include "shell/foundation/ShellAnimationController.h"
#include "shell/foundation/Theme.h"
#include "shell/foundation/ViewPaint.h"

#include <QMouseEvent>
#include <QPainter>

ScrollToTopButton::ScrollToTopButton(QWidget* parent)
    : QWidget(parent), scale_(new ShellAnimationController(mainShellTimings().scrollButtonMs, 0.0, this)) {
    setObjectName(QStringLiteral("scroll-to-top"));
    scale_->setCurve(QEasingCurve::Linear);
    setCursor(Qt::PointingHandCursor);
    connect(scale_, &ShellAnimationController::valueChanged, this, [this] {
        // At scale 0 the mouse passes through to what lies below; above it the widget receives
        // presses.
        setAttribute(Qt::WA_TransparentForMouseEvents, scale() <= 0.0);
        update();
    });
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    const int margin = 16; // room for the glow
    // 50 plus twice 16 makes the widget 82 on each side.
    resize(kSize + 2 * margin, kSize + 2 * margin);
}

double ScrollToTopButton::scale() const { return scale_->curved(); }

void ScrollToTopButton::setShown(bool visible) {
    if (visible == shown_) return;
    shown_ = visible;
    if (visible) scale_->forward();
    else scale_->reverse();
}

void ScrollToTopButton::place(const QRect& area, bool desktop, int bottomInset) {
    const int margin = (width() - kSize) / 2;
    const int bottom = bottomInset + (desktop ? 30 : 110);
    // The margin is taken off so that the square, not the widget, keeps the distances. For an area
    // from 0 to 800 off desktop without inset, the widget's top is 800 - 110 - 50 - 16 = 624 and
    // the square spans 640 to 690.
    move(area.left() + 20 - margin, area.bottom() + 1 - bottom - kSize - margin);
}

void ScrollToTopButton::paintEvent(QPaintEvent*) {
    const double s = scale();
    if (s <= 0.0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    p.translate(c);
    p.scale(s, s);
    const QRectF box(-kSize / 2.0, -kSize / 2.0, kSize, kSize);
    QColor glow = theme::color(theme::kAccent);
    glow.setAlphaF(0.4);
    // Drawn first, so the square covers the middle of the glow.
    paintSoftShadow(p, box, 15, glow, 10, QPointF(0, 4));
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::kAccent));
    p.drawRoundedRect(box, 15, 15);
    const QPixmap icon = tintedSvgPixmap(QStringLiteral("assets/icons/chevron_up.svg"), QSize(30, 30), Qt::white, devicePixelRatioF());
    p.drawPixmap(QPointF(-15, -15), icon);
}

void ScrollToTopButton::mousePressEvent(QMouseEvent* event) {
    // The square at full size, from 16 to 66 on both axes, whatever the current scale; a press on
    // the glow around it is ignored and goes on to the parent.
    const QRectF box(QRectF(rect()).center() - QPointF(kSize / 2.0, kSize / 2.0), QSizeF(kSize, kSize));
    if (scale() > 0.0 && box.contains(event->position()) && onTap_) onTap_();
    else event->ignore();
}
