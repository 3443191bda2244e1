#pragma once

#include <QFuture>
#include <QObject>

namespace player {

// The application's screen brightness, 0 to 1. This desktop has no brightness
// interface, so the application keeps the value itself and the player dims its
// video with a black layer of opacity 1 - brightness; reset goes back to 1.
class ScreenBrightness : public QObject {
    Q_OBJECT
public:
    static ScreenBrightness& instance();

    virtual QFuture<double> current();
    virtual QFuture<void> setBrightness(double value);  // clamped to 0..1
    virtual QFuture<void> reset();
    double value() const { return value_; }

Q_SIGNALS:
    void changed(double value);

protected:
    ScreenBrightness() = default;

private:
    double value_ = 1.0;
};

}  // namespace player
