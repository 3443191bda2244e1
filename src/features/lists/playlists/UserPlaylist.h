#pragma once

#include "core/MediaCard.h"

#include <nlohmann/json_fwd.hpp>
#include <QList>
#include <QString>

namespace lists {

// One of the user's own playlists.
struct UserPlaylist {
    qint64 id = 0;  // an integer or its text; a fractional number reads as 0
    QString name;
    QList<MediaCard> items;

    // Absent keys take their defaults; an `items` value that is not a list, or
    // an element that is not a card, throws ApiException.
    static UserPlaylist fromJson(const nlohmann::json& object);
};

// The cards of a list value: none for null; ApiException for anything but a
// list of card objects.
QList<MediaCard> playlistCardsFromJson(const nlohmann::json& value);
// Cards as a list value that playlistCardsFromJson reads back (pages hand them over so).
nlohmann::json playlistCardsToJson(const QList<MediaCard>& cards);

}  // namespace lists
