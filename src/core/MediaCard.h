#pragma once

#include <nlohmann/json_fwd.hpp>
#include <QString>
#include <QStringList>

// One title in a list or rail (home rails, listings, search results, top lists,
// artist works, similar titles).
struct MediaCard {
    qint64 id = 0;
    QString title;
    QString image;
    QString rating;
    QStringList genres;
    bool isAnime = false;
    QString bottomText = QStringLiteral("نامشخص");
    bool hasDub = false;
    bool hasSub = false;
};

// Lenient for id and texts; strict for the flags (JSON booleans only) and the
// genres (a list of texts). A strict field of the wrong kind, or a value that
// is not an object, throws ApiException so the caller's whole list fails.
MediaCard mediaCardFromJson(const nlohmann::json& object);
