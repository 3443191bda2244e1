/*
 * Presents one scroll position from either of two sources: an attached scroll bar, or values set
 * by hand through setPosition. The bar takes precedence while it exists. Jumps and animation
 * frames both write through setOffsetValue, and listeners learn of changes through scrolled().
 */
#include "ui/navigation/ScrollController.h"

#include "ui/foundation/NavigationTimings.h"
#include "ui/foundation/RouteTransition.h"

#include <cmath>
#include <QScrollBar>
#include <QVariantAnimation>

ScrollController::ScrollController(QObject* parent) : QObject(parent) {}

ScrollController::~ScrollController() {
    if (animation_) animation_->stop();
}

void ScrollController::attach(QScrollBar* bar) {
    if (bar == bar_) return;
    disconnect(valueConn_);
    disconnect(rangeConn_);
    disconnect(destroyedConn_);
    if (animation_) animation_->stop();
    bar_ = bar;
    manual_ = false;
    if (bar) {
        valueConn_ = connect(bar, &QScrollBar::valueChanged, this, &ScrollController::scrolled);
        rangeConn_ = connect(bar, &QScrollBar::rangeChanged, this, &ScrollController::scrolled);
        // Queued, so listeners run from the event loop after the bar's destruction; bar_ is a
        // QPointer and is null by then.
        destroyedConn_ = connect(bar, &QObject::destroyed, this, &ScrollController::scrolled, Qt::QueuedConnection);
    }
    Q_EMIT scrolled();
}

void ScrollController::setPosition(double offset, double maxScrollExtent) {
    // Detaching also clears manual_, so the next line sees a change even when the values equal the
    // last manual ones.
    if (bar_) attach(nullptr);
    const bool changed = !manual_ || offset != manualOffset_ || maxScrollExtent != manualExtent_;
    manual_ = true;
    manualOffset_ = offset;
    manualExtent_ = maxScrollExtent;
    if (changed) Q_EMIT scrolled();
}

bool ScrollController::isAttached() const { return bar_ != nullptr || manual_; }

double ScrollController::offset() const {
    // Offsets count from the bar's minimum: with a range of 10 to 110 and a value of 35, the
    // offset is 25 and the extent 100.
    if (bar_) return bar_->value() - bar_->minimum();
    return manual_ ? manualOffset_ : 0.0;
}

double ScrollController::maxScrollExtent() const {
    if (bar_) return bar_->maximum() - bar_->minimum();
    return manual_ ? manualExtent_ : 0.0;
}

void ScrollController::setOffsetValue(double value) {
    if (bar_) {
        // No signal is emitted here, because the bar's valueChanged already leads to scrolled().
        // An offset of 25.6 over a minimum of 10 sets the bar to 36.
        bar_->setValue(bar_->minimum() + static_cast<int>(std::lround(value)));
    } else if (manual_ && value != manualOffset_) {
        manualOffset_ = value;
        Q_EMIT scrolled();
    }
}

void ScrollController::jumpTo(double offset) {
    // A running animation would overwrite the new offset on its next frame.
    if (animation_) animation_->stop();
    setOffsetValue(offset);
}

void ScrollController::animateTo(double target, int durationMs) {
    if (!isAttached()) return;
    if (animation_) animation_->stop();
    const int ms = scaledMs(durationMs);
    if (ms <= 0) {
        jumpTo(target);
        return;
    }
    auto* anim = new QVariantAnimation(this);
    anim->setStartValue(offset());
    anim->setEndValue(target);
    anim->setDuration(ms);
    anim->setEasingCurve(easeOutCurve());
    // Frames must not go through jumpTo, which would stop this very animation.
    connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setOffsetValue(v.toDouble()); });
    animation_ = anim;
    // The animation deletes itself once stopped, and the QPointer animation_ then becomes null.
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}
