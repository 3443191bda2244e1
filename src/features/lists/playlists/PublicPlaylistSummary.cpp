/*
 * Turns one JSON object into a plain playlist value and makes changed copies of such a value.
 */
#include "features/lists/playlists/PublicPlaylistSummary.h"

#include "core/ApiException.h"
#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

namespace lists {

namespace {
// The boolean true or the number 1 (1.0 too); texts never count.
bool flagOf(const nlohmann::json& value) {
    // A JSON boolean is not a number to the library, so the two kinds are tested apart: true, 1
    // and 1.0 give true, while 2 and null give false.
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() == 1.0;
    return false;
}
}  // namespace

PublicPlaylistSummary PublicPlaylistSummary::fromJson(const nlohmann::json& object) {
    // Checked before a member is read, so a list or a text in place of the object throws.
    if (!object.is_object()) throwMalformed(QStringLiteral("a playlist summary was expected"));
    PublicPlaylistSummary s;
    s.playlistId = parseIntLoose(jsonMember(object, "playlist_id"));
    s.playlistName = jsonText(jsonMember(object, "playlist_name"));
    s.creatorName = jsonText(jsonMember(object, "creator_name"));
    s.creatorAvatar = jsonText(jsonMember(object, "creator_avatar"));
    s.creatorGender = jsonText(jsonMember(object, "creator_gender"));
    s.followersCount = parseIntLoose(jsonMember(object, "followers_count"));
    s.itemCount = parseIntLoose(jsonMember(object, "item_count"));
    s.isFollowed = flagOf(jsonMember(object, "is_followed"));
    s.isMine = flagOf(jsonMember(object, "is_mine"));
    return s;
}

// Leaves this value as it is. The count is stored as given, so keeping it at 0 or above is up to
// the caller.
PublicPlaylistSummary PublicPlaylistSummary::withFollowState(qint64 followers, bool followed) const {
    PublicPlaylistSummary copy = *this;
    copy.followersCount = followers;
    copy.isFollowed = followed;
    return copy;
}

}  // namespace lists
