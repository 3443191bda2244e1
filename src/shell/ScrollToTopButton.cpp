/*
 * Draws a rounded square with a chevron at a scale driven by one animation, and hands a press on
 * it to the callback. setShown only records the target and runs the controller forwards or
 * backwards; each value it reports repaints the square and refreshes whether the mouse passes
 * through. The glow is a separate widget drawn from the same scale, so the two have to be updated
 * together.
 */
#include "shell/ScrollToTopButton.h"

#include "shell/MainShellTimings.h"
#include "ui/foundation/PaintEffects.h"
#include "ui/foundation/ShadowUnderlay.h"
#include "ui/foundation/ShellAnimationController.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QMouseEvent>
#include <QPainter>

namespace shell {

ScrollToTopButton::ScrollToTopButton(QWidget* parent)
    : QWidget(parent), scale_(new ShellAnimationController(mainShellTimings().scrollButtonMs, 0.0, this)) {
    setObjectName(QStringLiteral("scroll-to-top"));
    scale_->setCurve(QEasingCurve::Linear);
    setCursor(Qt::PointingHandCursor);
    resize(kSize, kSize);
    // The glow is painted around the button by an underlay that lets presses
    // through: only the red square itself can be tapped.
    glow_ = new ShadowUnderlay(this, kGlowMargin, [this](QPainter& p, const QRectF& box) {
        const double s = scale();
        if (s <= 0.0) return;
        p.translate(box.center());
        p.scale(s, s);
        QColor glow = theme::color(theme::kAccent);
        glow.setAlphaF(0.4);
        paintSoftShadow(p, QRectF(-kSize / 2.0, -kSize / 2.0, kSize, kSize), 15, glow, 10, QPointF(0, 4));
    });
    connect(scale_, &ShellAnimationController::valueChanged, this, [this] {
        // Growing, the button starts to take presses at the first value above 0; shrinking, shown_
        // is already false and keeps them off.
        setAttribute(Qt::WA_TransparentForMouseEvents, !shown_ || scale() <= 0.0);
        update();
        glow_->update();
    });
    // No value has been reported yet, so the hidden start state has to be set by hand.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

double ScrollToTopButton::scale() const { return scale_->curved(); }

void ScrollToTopButton::setShown(bool visible) {
    if (visible == shown_) return;
    shown_ = visible;
    // A button on its way out takes no press and no Tab while it shrinks over what it uncovers.
    setAttribute(Qt::WA_TransparentForMouseEvents, !visible || scale() <= 0.0);
    if (visible)
        scale_->forward();
    else
        scale_->reverse();
}

void ScrollToTopButton::place(const QRect& area, bool desktop, int bottomInset) {
    const int bottom = bottomInset + (desktop ? 30 : 110);
    // QRect::bottom() is one less than the real edge, hence the + 1. For an area from 0 to 800 on
    // desktop without inset, the top lands at 800 - 30 - 50 = 720.
    move(area.left() + 20, area.bottom() + 1 - bottom - kSize);
}

void ScrollToTopButton::paintEvent(QPaintEvent*) {
    const double s = scale();
    if (s <= 0.0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    // With the origin in the centre the square shrinks towards its middle, not its corner.
    p.translate(c);
    p.scale(s, s);
    const QRectF box(-kSize / 2.0, -kSize / 2.0, kSize, kSize);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::kAccent));
    p.drawRoundedRect(box, 15, 15);
    const QPixmap icon = tintedSvgPixmap(QStringLiteral("assets/icons/chevron_up.svg"), QSize(30, 30),
                                         theme::color(theme::kOnSurface), devicePixelRatioF());
    p.drawPixmap(QPointF(-15, -15), icon);
}

void ScrollToTopButton::mousePressEvent(QMouseEvent* event) {
    if (scale() > 0.0 && rect().contains(event->position().toPoint()) && onTap_)
        onTap_();
    else
        event->ignore();
}

}  // namespace shell
