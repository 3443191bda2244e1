/*
 * Draws a turning arc as a busy sign and places it over a button or in a box sized from the
 * window. One looping animation writes a phase and asks for a repaint, and the paint turns that
 * phase into an arc. The animation runs from show to hide, so a hidden ring costs no repaints. The
 * button ring and the loading box each follow another widget's size through an event filter.
 */
#include "ui/components/LoadingViews.h"

#include <algorithm>
#include <cmath>
#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace {
constexpr double kRing = 36;
constexpr double kStroke = 4;
constexpr double kMinStroke = 1.5;
}  // namespace

PageLoadingIndicator::PageLoadingIndicator(QColor colour, QWidget* parent)
    : QWidget(parent), colour_(colour), spin_(new QVariantAnimation(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    spin_->setStartValue(0.0);
    spin_->setEndValue(1.0);
    spin_->setDuration(1400);
    spin_->setLoopCount(-1);
    connect(spin_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        phase_ = v.toDouble();
        update();
    });
}

void PageLoadingIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    spin_->start();
}

void PageLoadingIndicator::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    spin_->stop();
}

double PageLoadingIndicator::strokeWidth() const {
    const double box = std::min(width(), height());
    // The full ring keeps its 4 px stroke; a small one thins with it (a 16 px ring: about 2 px).
    return std::clamp(box * kStroke / (kRing + kStroke), kMinStroke, kStroke);
}

QRectF PageLoadingIndicator::ringRect() const {
    const double stroke = strokeWidth();
    const double box = std::min(width(), height());
    // The pen lies half inside and half outside the circle, so one whole stroke is taken off the
    // box. A 20 px box has a 2 px stroke and an 18 px ring.
    const double diameter = std::max(0.0, std::min(kRing, box - stroke));
    return {width() / 2.0 - diameter / 2, height() / 2.0 - diameter / 2, diameter, diameter};
}

void PageLoadingIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = ringRect();
    if (ring.width() <= 0) return;
    QPen pen(colour_, strokeWidth());
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // A sweeping arc whose length breathes while it turns.
    const double sweep = 40 + 220 * (0.5 - 0.5 * std::cos(phase_ * 2 * M_PI));
    // Two whole turns per cycle, while the sweep goes from 40 to 260 degrees and back, so phase 1
    // looks like phase 0 and the loop shows no jump. drawArc counts sixteenths of a degree, and
    // negative angles run clockwise.
    const double start = -phase_ * 720;
    p.drawArc(ring, int(start * 16), int(-sweep * 16));
}

ButtonBusyRing::ButtonBusyRing(QWidget* button, QColor colour, int side) : PageLoadingIndicator(colour, button) {
    setObjectName(QStringLiteral("busyRing"));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // An explicit hide, since a child would otherwise appear together with its button.
    hide();
    button->installEventFilter(this);
}

void ButtonBusyRing::setBusy(bool busy) {
    // The constructor leaves the ring at the button's corner, so it is centred before it shows.
    centre();
    setVisible(busy);
    if (busy) raise();
}

bool ButtonBusyRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) centre();
    return PageLoadingIndicator::eventFilter(watched, event);
}

void ButtonBusyRing::centre() {
    if (QWidget* button = parentWidget()) move((button->width() - width()) / 2, (button->height() - height()) / 2);
}

int LoadingView::heightFor(int windowHeight, double reservedHeight) {
    return std::max(kMinimumHeight, int(windowHeight - 2 * reservedHeight));
}

LoadingView::LoadingView(double reservedHeight, QWidget* parent)
    : QWidget(parent), reserved_(reservedHeight), indicator_(new PageLoadingIndicator()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(indicator_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kMinimumHeight);
}

void LoadingView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateHeight();
}

bool LoadingView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedWindow_ && event->type() == QEvent::Resize) updateHeight();
    return QWidget::eventFilter(watched, event);
}

void LoadingView::updateHeight() {
    QWidget* w = window();
    // Showing the view again after a move to another window shifts the filter to that window. A
    // view that is its own window gets no filter and is not sized from its own height.
    if (w != watchedWindow_) {
        if (watchedWindow_) watchedWindow_->removeEventFilter(this);
        watchedWindow_ = w;
        if (w && w != this) w->installEventFilter(this);
    }
    const int h = heightFor(w && w != this ? w->height() : kMinimumHeight, reserved_);
    if (h != height()) setFixedHeight(h);
}
