/*
 * Keeps the watch history as one JSON list under a single preference key. Each change reads the
 * whole list, edits it and writes it all back within the call, so the returned futures are already
 * finished. Bad stored data is read as an empty or shorter list, while a failed write comes back
 * as a failed future. New entries go to the front, and trimming relies on that order.
 */
#include "features/player/service/WatchHistoryStore.h"

#include "core/Log.h"
#include "core/Preferences.h"
#include "features/player/service/WatchHistoryRevision.h"

#include <nlohmann/json.hpp>
#include <QPromise>

#include <stdexcept>

namespace player {

using nlohmann::json;

namespace {
constexpr int kMaxStoredDepth = 4;  // array > object > value

template <typename T>
QFuture<T> finished(T value) {
    QPromise<T> p;
    p.start();
    p.addResult(std::move(value));
    p.finish();
    return p.future();
}

QFuture<void> finishedVoid() {
    QPromise<void> p;
    p.start();
    p.finish();
    return p.future();
}

QFuture<void> failedVoid(const std::exception_ptr& error) {
    QPromise<void> p;
    p.start();
    p.setException(error);
    p.finish();
    return p.future();
}

// Parses with a nesting limit; a deeper document counts as malformed.
json parseLimited(const QString& text) {
    bool tooDeep = false;
    json::parser_callback_t limit = [&tooDeep](int depth, json::parse_event_t, json&) {
        // Returning false only makes the parser drop the deep part and carry on, so the flag is
        // kept to reject the whole document afterwards.
        if (depth > kMaxStoredDepth) tooDeep = true;
        return !tooDeep;
    };
    const std::string bytes = text.toStdString();
    // With exceptions turned off, malformed text gives a discarded value. That is not an array, so
    // readNow treats it like any other stored text that is not a list.
    json doc = json::parse(bytes, limit, false);
    if (tooDeep) return json(json::value_t::discarded);
    return doc;
}
}  // namespace

QList<WatchHistoryEntry> WatchHistoryStore::readNow() const {
    QList<WatchHistoryEntry> out;
    const std::optional<QString> stored = Preferences::instance().getString(kWatchHistoryPreference);
    if (!stored) return out;
    const json doc = parseLimited(*stored);
    if (!doc.is_array()) {
        // At most the first 80 characters go to the log, as the stored list can be long.
        logLine(QStringLiteral("Watch history is not a list, reading it as empty: ") + stored->left(80));
        return out;
    }
    int dropped = 0;
    for (const json& item : doc) {
        if (!item.is_object()) {
            ++dropped;
            continue;
        }
        out.append(WatchHistoryEntry::fromJson(item));
    }
    // The dropped items stay in the preference until the next save, which writes back just the
    // entries that were read.
    if (dropped > 0)
        logLine(QStringLiteral("Watch history dropped entries that are not objects: ") + QString::number(dropped));
    return out;
}

void WatchHistoryStore::writeNow(const QList<WatchHistoryEntry>& entries, bool notify) const {
    json list = json::array();
    for (const auto& e : entries) list.push_back(e.toJson());
    // Throws on failure, so the revision below is bumped only after the new list is stored and a
    // listener that reloads will find it.
    if (!Preferences::instance().setString(kWatchHistoryPreference, QString::fromStdString(list.dump())))
        throw std::runtime_error("the watch history could not be written");
    if (notify) WatchHistoryRevision::instance().bump();
}

QFuture<QList<WatchHistoryEntry>> WatchHistoryStore::loadWatchHistory() const { return finished(readNow()); }

QFuture<void> WatchHistoryStore::saveWatchHistory(const QList<WatchHistoryEntry>& entries, bool notify) const {
    try {
        writeNow(entries, notify);
        // Exceptions from building the JSON text and from the write both end in the future, not in
        // the caller.
        return finishedVoid();
    } catch (...) {
        return failedVoid(std::current_exception());
    }
}

QFuture<void> WatchHistoryStore::recordWatchHistory(const WatchHistoryEntry& entry) const {
    QList<WatchHistoryEntry> list = readNow();
    // The old entry goes first in either case: an unfinished episode moves to the front with its
    // new progress, and a finished one disappears from the history.
    list.removeIf([&entry](const WatchHistoryEntry& e) { return isSameHistoryEpisode(e, entry); });
    if (!isFinished(entry)) {
        list.prepend(entry);
        list = trimWatchHistory(list);
    }
    return saveWatchHistory(list, true);
}

QFuture<void> WatchHistoryStore::removeWatchHistoryAt(int index) const {
    QList<WatchHistoryEntry> list = readNow();
    // An index outside the list changes nothing and still counts as success.
    if (index < 0 || index >= list.size()) return finishedVoid();
    list.removeAt(index);
    // Saved without notice, so listeners to the revision are not told of the removal.
    return saveWatchHistory(list, false);
}

QList<WatchHistoryEntry> WatchHistoryStore::trimWatchHistory(const QList<WatchHistoryEntry>& list) {
    // Cuts from the end, where the oldest entries are, since recording puts new ones in front.
    if (list.size() > kTrimAbove) return list.mid(0, kTrimTo);
    return list;
}

bool WatchHistoryStore::isFinished(const WatchHistoryEntry& entry) {
    // A total of 1 stands for an unknown duration and must not count: with progress 300 the
    // difference would be -299 and the entry would look finished. With a known total, progress
    // past the end does count as finished.
    return entry.totalSeconds > 1 && entry.totalSeconds - entry.progressSeconds < kFinishedWithinSeconds;
}

}  // namespace player
