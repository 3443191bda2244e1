/*
 * Converts a history entry to and from its stored JSON object and decides when two entries mean
 * the same episode. Both directions use the same key names, so a key renamed on one side alone
 * would lose that field on the next read.
 */
#include "features/player/service/WatchHistoryEntry.h"

#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

namespace player {

using nlohmann::json;

namespace {
QString textOrEmpty(const json& value) { return value.is_null() ? QString() : jsonText(value); }
}  // namespace

WatchHistoryEntry WatchHistoryEntry::fromJson(const json& object) {
    WatchHistoryEntry e;
    e.contentId = parseIntOrZero(jsonMember(object, "contentId"));
    e.linkId = parseIntOrZero(jsonMember(object, "linkId"));
    e.title = textOrEmpty(jsonMember(object, "title"));
    e.posterUrl = textOrEmpty(jsonMember(object, "posterUrl"));
    const json& backdrop = jsonMember(object, "backdropUrl");
    // Only null falls back to the poster, which must be read first; a stored empty text is not
    // null.
    e.backdropUrl = backdrop.is_null() ? e.posterUrl : jsonText(backdrop);
    e.season = parseIntOrZero(jsonMember(object, "season"));
    e.episode = parseIntOrZero(jsonMember(object, "episode"));
    e.progressSeconds = parseIntOrZero(jsonMember(object, "progressSeconds"));
    e.totalSeconds = parseIntOrZero(jsonMember(object, "totalSeconds"));
    e.timestamp = parseIntOrZero(jsonMember(object, "timestamp"));
    return e;
}

json WatchHistoryEntry::toJson() const {
    // The library makes an object of this list because every element is a pair that starts with a
    // string; one element of another shape would make it an array.
    return json{{"contentId", contentId},
                {"linkId", linkId},
                {"title", title.toStdString()},
                {"posterUrl", posterUrl.toStdString()},
                {"backdropUrl", backdropUrl.toStdString()},
                {"season", season},
                {"episode", episode},
                {"progressSeconds", progressSeconds},
                {"totalSeconds", totalSeconds},
                {"timestamp", timestamp}};
}

bool isSameHistoryEpisode(const WatchHistoryEntry& a, const WatchHistoryEntry& b) {
    // Content 42, season 1, episode 3 matches itself through link 7 or link 9. Films have season
    // and episode 0, so for them the content id decides.
    return a.contentId == b.contentId && a.season == b.season && a.episode == b.episode;
}

}  // namespace player
