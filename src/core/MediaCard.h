#pragma once

#include <nlohmann/json_fwd.hpp>
#include <QByteArray>
#include <QList>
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

enum class JsonMemberKind;

// Lenient for id and texts; strict for the flags (JSON booleans only) and the
// genres (a list of texts). A strict field of the wrong kind, or a value that
// is not an object, throws ApiException so the caller's whole list fails.
MediaCard mediaCardFromJson(const nlohmann::json& object);

// The cards of the array under the top-level member `key` of the JSON text
// `raw`, read one card at a time (readJsonListMember) by mediaCardFromJson;
// `kind` says what the member was, and there are no cards unless it was an
// array. The genres, ratings and bottom texts that cards repeat are held once.
QList<MediaCard> mediaCardsOfListMember(const QByteArray& raw, const char* key, JsonMemberKind* kind);
