#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QVariantAnimation>

// A 0..1 animation value driven forward or in reverse from wherever it stands,
// with a curve applied on read (so a reverse run retraces the forward curve).
class ShellAnimationController : public QObject {
    Q_OBJECT
public:
    ShellAnimationController(int durationMs, double initial, QObject* parent = nullptr);

    double value() const { return value_; }
    // The value through the curve (ease-out cubic unless changed).
    double curved() const;
    void setCurve(const QEasingCurve& c) { curve_ = c; }
    void setDuration(int ms) { durationMs_ = ms; }
    int duration() const { return durationMs_; }
    bool isAnimating() const { return anim_.state() == QAbstractAnimation::Running; }

    void forward() { animateTo(1.0); }
    void reverse() { animateTo(0.0); }
    // Jumps to `from`, then runs to 1.
    void forwardFrom(double from);
    void setValue(double v);
    void stop() { anim_.stop(); }

    static QEasingCurve easeOutCubic();
    static QEasingCurve easeInOut();

Q_SIGNALS:
    void valueChanged(double value);
    // Emitted when a run reaches its end (1 after forward, 0 after reverse).
    void finished(double value);

private:
    void animateTo(double target);

    QVariantAnimation anim_;
    QEasingCurve curve_;
    int durationMs_;
    double value_;
    double target_ = 0;
};
