#pragma once

#include <functional>
#include <QObject>
#include <QPointer>

class QWidget;

// Builds a long run of widgets a slice at a time, one slice per turn of the
// event loop, so that no turn of the window's thread grows with the run's
// length. It is a child of what it builds into: once that is gone nothing more
// is built. A new run stops the one before it, whose remaining steps are dropped.
class SlicedBuild : public QObject {
    Q_OBJECT
public:
    // A few dozen small widgets build within a turn's budget.
    static constexpr int kPerTurn = 24;

    explicit SlicedBuild(QObject* owner, int perTurn = kPerTurn);

    // Calls `build(i)` for i in [0, count): the first `atOnce` now, the rest
    // `perTurn` per turn, then `done` (also when the run was empty).
    void start(int count, std::function<void(int)> build, std::function<void()> done = {}, int atOnce = kPerTurn);
    // Whether the window paints what a slice made before the next slice is made, so that no turn
    // paints and builds at once: for a few large slices (a page's sections), each with a paint of
    // its own. Off: the next slice is made on the turn after its slice.
    void setPaintBetweenSlices(bool on) { paintBetween_ = on; }
    // Drops what the current run has left to build.
    void stop();
    // Whether a run still has steps left.
    bool running() const { return next_ < count_; }
    int built() const { return next_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSlice(int most);
    void scheduleNext();
    void waitForPaint(quint64 run, int turnsLeft);
    void watchWindow();

    int perTurn_;
    int count_ = 0;
    int next_ = 0;
    quint64 run_ = 0;
    std::function<void(int)> build_;
    std::function<void()> done_;
    QPointer<QWidget> window_;  // the window whose paint the next slice waits for
    bool painted_ = false;
    bool paintBetween_ = false;
};
