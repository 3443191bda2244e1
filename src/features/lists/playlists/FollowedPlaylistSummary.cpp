/*
 * Builds the summary of a followed playlist from one JSON object, reading each member by its key
 * through the shared JSON helpers.
 */
#include "features/lists/playlists/FollowedPlaylistSummary.h"

#include "core/ApiException.h"
#include "core/TextUtils.h"
#include "features/lists/playlists/UserPlaylist.h"

#include <nlohmann/json.hpp>

namespace lists {

FollowedPlaylistSummary FollowedPlaylistSummary::fromJson(const nlohmann::json& object) {
    // Checked ahead of the member lookups, so an array, a text or null in place of the object is
    // reported as malformed here.
    if (!object.is_object()) throwMalformed(QStringLiteral("a playlist summary was expected"));
    FollowedPlaylistSummary s;
    s.playlistId = parseIntOrZero(jsonMember(object, "playlist_id"));
    s.playlistName = jsonText(jsonMember(object, "playlist_name"));
    s.creatorName = jsonText(jsonMember(object, "creator_name"));
    s.creatorAvatar = jsonText(jsonMember(object, "creator_avatar"));
    s.creatorGender = jsonText(jsonMember(object, "creator_gender"));
    s.itemsPreview = playlistCardsFromJson(jsonMember(object, "items_preview"));
    return s;
}

}  // namespace lists
