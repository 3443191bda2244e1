#pragma once

#include <QObject>

namespace player {

// The process-wide change counter of the watch history: every notified save
// adds 1, and each shown continue-watching rail reloads on `changed`.
class WatchHistoryRevision : public QObject {
    Q_OBJECT
public:
    static WatchHistoryRevision& instance();

    int value() const { return value_; }
    void bump();

Q_SIGNALS:
    void changed(int value);

private:
    WatchHistoryRevision() = default;
    int value_ = 0;
};

}  // namespace player
