#pragma once

#include <nlohmann/json_fwd.hpp>
#include <QString>
#include <QtGlobal>

namespace player {

// One remembered place in one title or episode of the built-in player.
struct WatchHistoryEntry {
    qint64 contentId = 0;
    qint64 linkId = 0;
    QString title;
    QString posterUrl;
    QString backdropUrl;
    qint64 season = 0;  // 0 for a film
    qint64 episode = 0;  // 0 for a film
    qint64 progressSeconds = 0;
    qint64 totalSeconds = 0;  // the player writes at least 1 (1 when the duration was unknown)
    qint64 timestamp = 0;  // milliseconds since the Unix epoch

    // Lenient reader of one stored object: integers by parseIntOrZero, texts by
    // their text form; a missing backdrop falls back to the poster.
    static WatchHistoryEntry fromJson(const nlohmann::json& object);
    // The stored object: exactly the ten keys, spelled as the fields.
    nlohmann::json toJson() const;

    bool operator==(const WatchHistoryEntry&) const = default;
};

// Same title, season and episode; the link is not compared, so another quality or
// source of the same episode replaces the older entry.
bool isSameHistoryEpisode(const WatchHistoryEntry& a, const WatchHistoryEntry& b);

}  // namespace player
