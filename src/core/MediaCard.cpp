/*
 * Builds cards from JSON objects, singly or from a list member read element by element. In the
 * list path each finished card passes its repeatable texts through a pool that lives for that one
 * call; Qt's implicit sharing then lets equal values use one buffer, which the cards keep alive
 * after the pool is gone.
 */
#include "core/MediaCard.h"

#include "core/ApiException.h"
#include "core/StreamedJsonList.h"
#include "core/TextUtils.h"

#include <nlohmann/json.hpp>
#include <QHash>
#include <QSet>

using nlohmann::json;

namespace {
bool strictFlag(const json& object, const char* key) {
    const json& v = jsonMember(object, key);
    // Null counts as false, while 1 or "true" throws.
    if (v.is_null()) return false;
    if (!v.is_boolean()) throwMalformed(QStringLiteral("card field %1 is not a boolean").arg(QLatin1String(key)));
    return v.get<bool>();
}

QStringList strictGenres(const json& object) {
    const json& v = jsonMember(object, "genres");
    QStringList out;
    if (v.is_null()) return out;
    if (!v.is_array()) throwMalformed(QStringLiteral("card genres is not a list"));
    out.reserve(static_cast<int>(v.size()));
    for (const json& g : v) {
        if (!g.is_string()) throwMalformed(QStringLiteral("card genre is not a text"));
        out.append(QString::fromStdString(g.get_ref<const std::string&>()));
    }
    return out;
}

// One copy of each text (and list of texts) the cards of an answer repeat.
class RepeatedTexts {
public:
    // Returns the pooled copy rather than the argument, so the caller must store the result to
    // share its buffer.
    QString text(const QString& value) {
        const auto it = texts_.constFind(value);
        if (it != texts_.constEnd()) return *it;
        texts_.insert(value);
        return value;
    }
    QStringList list(const QStringList& value) {
        const auto it = lists_.constFind(value);
        if (it != lists_.constEnd()) return *it;
        QStringList shared;
        shared.reserve(value.size());
        // A new list is rebuilt from pooled texts, so ["Drama", "Action"] and ["Drama"] share one
        // "Drama" although the lists differ.
        for (const QString& v : value) shared.append(text(v));
        lists_.insert(shared);
        return shared;
    }

private:
    QSet<QString> texts_;
    QSet<QStringList> lists_;
};
}  // namespace

MediaCard mediaCardFromJson(const json& object) {
    if (!object.is_object()) throwMalformed(QStringLiteral("card is not an object"));
    MediaCard c;
    c.id = parseIntLoose(jsonMember(object, "id"));
    c.title = jsonText(jsonMember(object, "title"));
    c.image = jsonText(jsonMember(object, "image"));
    c.rating = jsonText(jsonMember(object, "rating"));
    c.genres = strictGenres(object);
    c.isAnime = strictFlag(object, "isAnime");
    const json& bottom = jsonMember(object, "bottomText");
    // A null value keeps the default text from the struct instead of overwriting it.
    if (!bottom.is_null()) c.bottomText = jsonText(bottom);
    c.hasDub = strictFlag(object, "hasDub");
    c.hasSub = strictFlag(object, "hasSub");
    return c;
}

QList<MediaCard> mediaCardsOfListMember(const QByteArray& raw, const char* key, JsonMemberKind* kind) {
    QList<MediaCard> cards;
    RepeatedTexts repeated;
    *kind = readJsonListMember(raw, key, [&](const json& element) {
        MediaCard card = mediaCardFromJson(element);
        // Title and image are left out of the pool; only the fields that tend to repeat between
        // cards go through it.
        card.genres = repeated.list(card.genres);
        card.rating = repeated.text(card.rating);
        card.bottomText = repeated.text(card.bottomText);
        cards.append(std::move(card));
    });
    if (*kind != JsonMemberKind::array) cards.clear();
    // Appending grows the list with spare capacity, which is released here before the list is
    // returned.
    cards.squeeze();
    return cards;
}
