#pragma once

#include <QPointer>
#include <QWidget>

// Holds one child and lays it out again when the device pixel ratio of its
// window changes (a move to another screen, a scale change).
class PixelRatioTracker : public QWidget {
    Q_OBJECT
public:
    explicit PixelRatioTracker(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    double recordedRatio() const { return ratio_; }
    // Stores `ratio` and relayouts the child when it differs; answers whether it did.
    bool updateRatio(double ratio);
    int relayoutCount() const { return relayouts_; }

protected:
    bool event(QEvent* event) override;

private:
    void watchWindow();
    QPointer<QWidget> child_;
    QPointer<QObject> watchedWindow_;
    double ratio_ = 0;
    int relayouts_ = 0;
};
