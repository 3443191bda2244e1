/*
 * Converts the player's arguments to JSON and back; both directions use the same nine keys, so a
 * field added or renamed in one must be changed in the other.
 */
#include "features/player/builtin/PlayerArgs.h"

#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

namespace player {

using nlohmann::json;

// A braced list of pairs that each start with a string becomes a JSON object, and toStdString
// writes the texts as UTF-8.
json PlayerArgs::toJson() const {
    return json{{"url", url.toStdString()},
                {"title", title.toStdString()},
                {"backdropUrl", backdropUrl.toStdString()},
                {"contentId", contentId},
                {"linkId", linkId},
                {"posterUrl", posterUrl.toStdString()},
                {"season", season},
                {"episode", episode},
                {"startPositionSeconds", startPositionSeconds}};
}

PlayerArgs PlayerArgs::fromJson(const json& data) {
    // Captures data by reference, which is fine as it is used only during this call.
    auto text = [&](const char* key) { return stringOr(jsonMember(data, key)); };
    PlayerArgs a;
    a.url = text("url");
    a.title = text("title");
    a.backdropUrl = text("backdropUrl");
    a.contentId = parseIntLoose(jsonMember(data, "contentId"));
    a.linkId = parseIntLoose(jsonMember(data, "linkId"));
    a.posterUrl = text("posterUrl");
    a.season = parseIntLoose(jsonMember(data, "season"));
    a.episode = parseIntLoose(jsonMember(data, "episode"));
    a.startPositionSeconds = parseIntLoose(jsonMember(data, "startPositionSeconds"));
    return a;
}

}  // namespace player
