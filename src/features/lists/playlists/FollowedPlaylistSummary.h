#pragma once

#include "core/MediaCard.h"

#include <nlohmann/json_fwd.hpp>
#include <QList>
#include <QString>

namespace lists {

// A playlist of another user that the user follows.
struct FollowedPlaylistSummary {
    qint64 playlistId = 0;  // an integer or its text; a fractional number reads as 0
    QString playlistName;
    QString creatorName;
    QString creatorAvatar;  // an image address, "" for none
    QString creatorGender;  // compared with "male"
    QList<MediaCard> itemsPreview;

    static FollowedPlaylistSummary fromJson(const nlohmann::json& object);
};

}  // namespace lists
