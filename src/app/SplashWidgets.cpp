/*
 * Paints the splash's spinner, title and error snackbar by hand with QPainter. The spinner's
 * animations write a progress value into a member and ask for a repaint, and the paint code
 * derives opacity, scale and arc from it. The title keeps its blurred shadow as an image until its
 * text or size changes. The snackbar fits itself to its parent each time a message is shown, and a
 * single-shot timer hides it again.
 */
#include "app/SplashWidgets.h"

#include "app/SplashBackdrop.h"
#include "ui/foundation/Theme.h"

#include <cmath>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

SplashSpinner::SplashSpinner(int introMs, QWidget* parent) : QWidget(parent) {
    setFixedSize(sizeHint());
    intro_ = new QVariantAnimation(this);
    intro_->setStartValue(0.0);
    intro_->setEndValue(1.0);
    intro_->setDuration(std::max(1, introMs));
    connect(intro_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        introT_ = v.toDouble();
        update();
    });
    connect(intro_, &QVariantAnimation::finished, this, [this] {
        introT_ = 1.0;
        update();
    });
    // One turn of the arc and one grow-and-shrink of its sweep.
    spin_ = new QVariantAnimation(this);
    spin_->setStartValue(0.0);
    spin_->setEndValue(1.0);
    spin_->setDuration(1333);
    spin_->setLoopCount(-1);
    connect(spin_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        spinT_ = v.toDouble();
        update();
    });
    intro_->start();
}

// Both animations are children, deleted only in the base destructor, so they are stopped here
// while the members their callbacks write still exist.
SplashSpinner::~SplashSpinner() {
    intro_->stop();
    spin_->stop();
}

void SplashSpinner::showEvent(QShowEvent*) {
    if (spin_->state() != QAbstractAnimation::Running) spin_->start();
}

void SplashSpinner::hideEvent(QHideEvent*) { spin_->stop(); }

void SplashSpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacityNow());
    const QPointF c = QRectF(rect()).center();
    p.translate(c);
    p.scale(scaleNow(), scaleNow());
    const qreal stroke = 4.0;
    // Half the pen's width lies outside the arc's radius: at 40 px the radius is 16 and the outer
    // edge 18, inside the 20 px half-width.
    const qreal r = std::min(width(), height()) / 2.0 - stroke;
    QPen pen(theme::color(theme::kAccent), stroke, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // The sweep grows and shrinks while the whole arc turns.
    const double wave = 0.5 - 0.5 * std::cos(spinT_ * 2 * M_PI);
    // drawArc counts in sixteenths of a degree. The sweep runs from 20 degrees through 270 at
    // mid-cycle and back to 20, so the loop joins without a jump.
    const int sweep = static_cast<int>((20 + 250 * wave) * 16);
    // The start moves 720 degrees per cycle from the bottom, and negative angles run clockwise. At
    // spinT_ 0.25 the start is -270 degrees and the sweep 145.
    const int start = static_cast<int>((-spinT_ * 360 * 2 - 90) * 16);
    p.drawArc(QRectF(-r, -r, 2 * r, 2 * r), start, -sweep);
}

SplashTitle::SplashTitle(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QFont SplashTitle::titleFont() const {
    QFont f = font();
    f.setPixelSize(48);
    f.setBold(true);
    return f;
}

QSize SplashTitle::sizeHint() const {
    const QFontMetrics fm(titleFont());
    return {fm.horizontalAdvance(text_) + 40, fm.height() + 24};
}

void SplashTitle::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    shadow_ = QImage();
    updateGeometry();
    update();
}

void SplashTitle::resizeEvent(QResizeEvent*) { shadow_ = QImage(); }

void SplashTitle::paintEvent(QPaintEvent*) {
    if (text_.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(titleFont());
    p.setLayoutDirection(Qt::RightToLeft);
    const qreal dpr = devicePixelRatioF();
    if (shadow_.isNull()) {
        // The text in black at 55 %, blurred, drawn 3 px lower.
        QImage img(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::transparent);
        QPainter sp(&img);
        sp.setFont(titleFont());
        sp.setLayoutDirection(Qt::RightToLeft);
        sp.setPen(theme::color(theme::kShade, 140));
        sp.drawText(QRectF(rect()).translated(0, 3), Qt::AlignCenter, text_);
        sp.end();
        shadow_ = gaussianBlurred(img, 6 * dpr);
        // drawImage sizes the picture by its ratio, so the blurred image needs it set too.
        shadow_.setDevicePixelRatio(dpr);
    }
    p.drawImage(QPointF(0, 0), shadow_);
    p.setPen(theme::color(theme::kOnSurface));
    p.drawText(QRectF(rect()), Qt::AlignCenter, text_);
}

SplashErrorSnackbar::SplashErrorSnackbar(int durationMs, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("splashErrorSnackbar"));
    setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    label_ = new QLabel(this);
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignAbsolute | Qt::AlignRight |
                         Qt::AlignVCenter);  // the right edge, not the trailing one
    label_->setStyleSheet(
        theme::styleSheet(u"color: @onSurface; font-size: %1px; background: transparent;").arg(theme::kSnackFontPx));
    layout->addWidget(label_);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(std::max(1, durationMs));
    connect(timer_, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void SplashErrorSnackbar::showMessage(const QString& text) {
    // The text goes in first because reposition() takes the height from it.
    label_->setText(text);
    reposition();
    show();
    raise();
    // Starting a running timer restarts it, so a second message gets its full time.
    timer_->start();
}

QString SplashErrorSnackbar::text() const { return label_->text(); }

void SplashErrorSnackbar::reposition() {
    QWidget* host = parentWidget();
    if (!host) return;
    const int margin = theme::kSnackFloatingMargin;
    const int w = std::max(0, host->width() - 2 * margin);
    // A wrapped message needs a height that depends on the width. Without such an answer from the
    // layout the size hint serves, and neither goes below the minimum height.
    const int h = std::max(theme::kSnackMinHeight, heightForWidth(w) > 0 ? heightForWidth(w) : sizeHint().height());
    setGeometry(margin, host->height() - margin - h, w, h);
}

void SplashErrorSnackbar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::kAccent));  // red
    p.drawRoundedRect(QRectF(rect()), theme::kSnackFloatingRadius, theme::kSnackFloatingRadius);
}
