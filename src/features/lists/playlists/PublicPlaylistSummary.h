#pragma once

#include <nlohmann/json_fwd.hpp>
#include <QString>

namespace lists {

// A public playlist that holds a given title.
struct PublicPlaylistSummary {
    qint64 playlistId = 0;  // loose: a fractional number is truncated
    QString playlistName;
    QString creatorName;
    QString creatorAvatar;
    QString creatorGender;
    qint64 followersCount = 0;
    qint64 itemCount = 0;
    bool isFollowed = false;  // only the boolean true or the number 1 count
    bool isMine = false;

    static PublicPlaylistSummary fromJson(const nlohmann::json& object);
    // A copy with another follower count and followed flag.
    PublicPlaylistSummary withFollowState(qint64 followers, bool followed) const;
};

}  // namespace lists
