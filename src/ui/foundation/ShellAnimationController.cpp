/*
 * Runs a linear value between 0 and 1 and reports each step by signal; the easing is applied only
 * when curved() is read. Runs go through animateTo(), which starts from the current value, so a
 * change of direction midway does not jump.
 */
#include "ui/foundation/ShellAnimationController.h"

#include <QPointF>
#include <QtMath>

ShellAnimationController::ShellAnimationController(int durationMs, double initial, QObject* parent)
    : QObject(parent), curve_(easeOutCubic()), durationMs_(durationMs), value_(initial), target_(initial) {
    anim_.setEasingCurve(QEasingCurve::Linear);
    connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // Setting new start and end values can make a stopped animation report a value; ignoring
        // it keeps value_ where it stands.
        if (anim_.state() != QAbstractAnimation::Running) return;
        value_ = v.toDouble();
        Q_EMIT valueChanged(value_);
    });
    connect(&anim_, &QVariantAnimation::finished, this, [this] {
        value_ = target_;
        Q_EMIT valueChanged(value_);
        Q_EMIT finished(value_);
    });
}

// setValue() and forwardFrom() store their argument unchecked, so the range is enforced here.
double ShellAnimationController::curved() const { return curve_.valueForProgress(qBound(0.0, value_, 1.0)); }

QEasingCurve ShellAnimationController::easeOutCubic() {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1.0, 1.0));
    return c;
}

QEasingCurve ShellAnimationController::easeInOut() {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return c;
}

// Emits valueChanged but not finished, since no run came to its end.
void ShellAnimationController::setValue(double v) {
    anim_.stop();
    value_ = target_ = v;
    Q_EMIT valueChanged(value_);
}

void ShellAnimationController::forwardFrom(double from) {
    anim_.stop();
    value_ = from;
    animateTo(1.0);
}

void ShellAnimationController::animateTo(double target) {
    anim_.stop();
    target_ = target;
    const double distance = qAbs(target - value_);
    // The time shrinks with the distance, which keeps the speed constant: with 300 ms, going from
    // 0.25 to 1 takes 225 ms and back to 0 takes 75 ms.
    const int ms = qRound(durationMs_ * distance);
    // With nothing left to run, both signals are emitted before the call returns, so a caller must
    // be ready for finished inside forward() or reverse().
    if (ms <= 0) {
        value_ = target;
        Q_EMIT valueChanged(value_);
        Q_EMIT finished(value_);
        return;
    }
    anim_.setStartValue(value_);
    anim_.setEndValue(target);
    anim_.setDuration(ms);
    anim_.start();
}
