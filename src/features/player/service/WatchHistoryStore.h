#pragma once

#include "features/player/service/WatchHistoryEntry.h"

#include <QFuture>
#include <QList>

namespace player {

inline const QString kWatchHistoryPreference = QStringLiteral("watch_history");

// The watch history in the preference "watch_history": a JSON array of entry
// objects, newest first. The store holds no state; every operation is one whole
// load, change and save, done synchronously on the main thread, so two
// operations never interleave (a recording cannot undo a removal being saved).
//
// A stored value that is not a JSON array reads as empty (and is logged); the
// next save replaces it. An element that is not an object is dropped alone.
class WatchHistoryStore {
public:
    static constexpr int kTrimAbove = 15;  // a list longer than this ...
    static constexpr int kTrimTo = 10;  // ... keeps its first entries
    static constexpr qint64 kFinishedWithinSeconds = 20;

    QFuture<QList<WatchHistoryEntry>> loadWatchHistory() const;
    // Fails (the future holds the error) when the preference cannot be written.
    QFuture<void> saveWatchHistory(const QList<WatchHistoryEntry>& entries, bool notify = true) const;
    // Drops the older entries of the same episode, puts the entry in front unless
    // it is finished, trims, and saves with notification.
    QFuture<void> recordWatchHistory(const WatchHistoryEntry& entry) const;
    // Removes the entry at `index` and saves without notification; an index
    // outside the list writes nothing.
    QFuture<void> removeWatchHistoryAt(int index) const;

    static QList<WatchHistoryEntry> trimWatchHistory(const QList<WatchHistoryEntry>& list);
    // Fewer than 20 seconds remain of a known duration. A duration of 1 second or
    // less is what the player writes when it never learnt the duration: such an
    // entry is not finished.
    static bool isFinished(const WatchHistoryEntry& entry);

private:
    QList<WatchHistoryEntry> readNow() const;
    void writeNow(const QList<WatchHistoryEntry>& entries, bool notify) const;
};

}  // namespace player
