#pragma once

#include <functional>
#include <QObject>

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
    // Drops what the current run has left to build.
    void stop();
    // Whether a run still has steps left.
    bool running() const { return next_ < count_; }
    int built() const { return next_; }

private:
    void buildSlice(int most);
    void scheduleNext();

    int perTurn_;
    int count_ = 0;
    int next_ = 0;
    quint64 run_ = 0;
    std::function<void(int)> build_;
    std::function<void()> done_;
};
