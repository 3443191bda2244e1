/*
 * Converts playlists and their cards from JSON, and cards back to JSON. Reading is strict about
 * shape, and one wrong part fails the whole call.
 */
#include "features/lists/playlists/UserPlaylist.h"

#include "core/ApiException.h"
#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

namespace lists {

QList<MediaCard> playlistCardsFromJson(const nlohmann::json& value) {
    QList<MediaCard> out;
    if (value.is_null()) return out;
    if (!value.is_array()) throwMalformed(QStringLiteral("a list of cards was expected"));
    out.reserve(qsizetype(value.size()));
    // An element that throws ends the loop, and the cards read before it are lost with it.
    for (const nlohmann::json& card : value) out.append(mediaCardFromJson(card));
    return out;
}

nlohmann::json playlistCardsToJson(const QList<MediaCard>& cards) {
    // Created as an array because a default value would be null, and an empty list should be
    // written as [].
    nlohmann::json out = nlohmann::json::array();
    for (const MediaCard& c : cards) {
        nlohmann::json genres = nlohmann::json::array();
        for (const QString& g : c.genres) genres.push_back(g.toStdString());
        // The pairs in braces become one object. The keys must stay the ones mediaCardFromJson
        // reads, and toStdString gives the UTF-8 the library needs.
        out.push_back({{"id", c.id},
                       {"title", c.title.toStdString()},
                       {"image", c.image.toStdString()},
                       {"rating", c.rating.toStdString()},
                       {"genres", genres},
                       {"isAnime", c.isAnime},
                       {"bottomText", c.bottomText.toStdString()},
                       {"hasDub", c.hasDub},
                       {"hasSub", c.hasSub}});
    }
    return out;
}

UserPlaylist UserPlaylist::fromJson(const nlohmann::json& object) {
    if (!object.is_object()) throwMalformed(QStringLiteral("a playlist was expected"));
    UserPlaylist p;
    p.id = parseIntOrZero(jsonMember(object, "id"));
    p.name = jsonText(jsonMember(object, "name"));
    p.items = playlistCardsFromJson(jsonMember(object, "items"));
    return p;
}

}  // namespace lists
