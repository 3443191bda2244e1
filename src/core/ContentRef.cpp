/*
 * Gives typed reads with defaults over one title's raw JSON, and converts between that JSON,
 * poster cards, person records and media type names. The constructor guarantees that the held
 * document is an object; the getters look their keys up in it at each call, so nothing is parsed
 * in advance. contentRefFromJson accepts either a full title or the card shape that
 * mediaCardToJson writes.
 */
#include "core/ContentRef.h"

#include "core/MediaCard.h"
#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

QStringList stringListOrEmpty(const json& value) {
    QStringList out;
    if (!value.is_array()) return out;
    for (const json& element : value) {
        const QString text = jsonText(element);
        // Elements without text are dropped, so the result can be shorter than the array:
        // ["Drama", "", "Action"] gives two entries.
        if (!text.isEmpty()) out.append(text);
    }
    return out;
}

ContentRef::ContentRef() : ContentRef(json::object()) {}

// Anything but an object is replaced by an empty one, so the getters can look up members without
// checking the document's kind first.
ContentRef::ContentRef(json raw)
    : raw_(std::make_shared<const json>(raw.is_object() ? std::move(raw) : json::object())) {}

const json& ContentRef::value(const char* key) const { return jsonMember(*raw_, key); }

QString ContentRef::text(const char* key, const QString& fallback) const { return stringOr(value(key), fallback); }

qint64 ContentRef::contentId() const { return parseIntLoose(value("id")); }
QString ContentRef::contentType() const { return text("type", QStringLiteral("movie")); }
QString ContentRef::englishTitle() const { return text("title_en", text("title")); }
// The fallbacks chain from title_fa to title_en to title, so a document with only a title answers
// it for both languages.
QString ContentRef::persianTitle() const { return text("title_fa", englishTitle()); }
QString ContentRef::posterUrl() const { return text("poster"); }
QString ContentRef::backdropUrl() const { return text("backdrop"); }
QString ContentRef::trailerUrl() const { return text("trailer_url").trimmed(); }

bool ContentRef::hasTrailer() const {
    const json& flag = value("has_trailer");
    // Only a real JSON true counts as the flag, not 1 or "true"; a non-blank link is enough
    // without it.
    return (flag.is_boolean() && flag.get<bool>()) || !trailerUrl().isEmpty();
}

// The flag promises a trailer but no link came with it: has_trailer true and a trailer_url of
// spaces, trimmed to nothing, gives true.
bool ContentRef::trailerLocked() const { return hasTrailer() && trailerUrl().isEmpty(); }
QString ContentRef::imdbRating() const { return text("imdb_rating"); }
QString ContentRef::malRating() const { return text("myanimelist_rating"); }
QString ContentRef::appRating() const { return text("app_rating"); }
QStringList ContentRef::titleGenres() const { return stringListOrEmpty(value("genres")); }
QString ContentRef::summaryText() const { return text("summary", text("description")); }
qint64 ContentRef::top250Rank() const { return parseIntLoose(value("top_250_rank")); }
QString ContentRef::titleFactRomajiTitle() const { return text("title_romaji"); }
QStringList ContentRef::titleFactCountries() const { return stringListOrEmpty(value("countries")); }
QString ContentRef::titleFactDuration() const { return text("duration"); }
QString ContentRef::titleFactLanguage() const { return text("language"); }

QString ContentRef::titleFactReleaseYear() const {
    const json& year = value("release_year");
    // A null year must be caught before jsonText to show as a dash; other values, numbers
    // included, are turned into text.
    return year.is_null() ? QStringLiteral("-") : jsonText(year);
}

QString ContentRef::titleFactAgeRating() const { return text("age_rating"); }
QString ContentRef::titleFactStatus() const { return text("status"); }
QString ContentRef::titleFactNetwork() const { return text("network"); }

// Answers an array whatever the document holds, so callers can iterate without a check; the result
// is a copy.
json ContentRef::titleFactDirectors() const {
    const json& v = value("directors");
    return v.is_array() ? v : json::array();
}

json ContentRef::titleFactActors() const {
    const json& v = value("actors");
    return v.is_array() ? v : json::array();
}

const json& ContentRef::downloadsJson() const {
    // Static because the function returns a reference: the fallback has to outlive the call. A
    // real downloads array is answered in place, without a copy, and is valid only as long as the
    // document.
    static const json none = json::array();
    const json& v = value("downloads");
    return v.is_array() ? v : none;
}

namespace {
json genresJson(const QStringList& genres) {
    json list = json::array();
    // nlohmann::json expects UTF-8 in its strings, which toStdString produces.
    for (const QString& g : genres) list.push_back(g.toStdString());
    return list;
}
}  // namespace

// A card has a single title, stored here under both title and title_fa. Its bottom text and dub
// and sub flags are not carried over, and since it only tells anime from the rest, a series card
// comes out as "movie".
ContentRef contentRefFromCard(const MediaCard& card) {
    return ContentRef(json{{"id", card.id},
                           {"title", card.title.toStdString()},
                           {"title_fa", card.title.toStdString()},
                           {"poster", card.image.toStdString()},
                           {"genres", genresJson(card.genres)},
                           {"imdb_rating", card.rating.toStdString()},
                           {"type", card.isAnime ? "anime" : "movie"}});
}

// Writes image and isAnime but no poster, which is how contentRefFromJson recognises a card;
// renaming these keys would break that test.
json mediaCardToJson(const MediaCard& card) {
    return json{{"id", card.id},
                {"title", card.title.toStdString()},
                {"image", card.image.toStdString()},
                {"rating", card.rating.toStdString()},
                {"genres", genresJson(card.genres)},
                {"isAnime", card.isAnime},
                {"bottomText", card.bottomText.toStdString()},
                {"hasDub", card.hasDub},
                {"hasSub", card.hasSub}};
}

ContentRef contentRefFromJson(const json& value) {
    if (!value.is_object()) return ContentRef();
    // A poster key marks a full title even if image is also present; {"image": ..., "title": ...}
    // is taken as a card.
    const bool looksLikeCard = !value.contains("poster") && (value.contains("image") || value.contains("isAnime"));
    if (looksLikeCard) {
        try {
            return contentRefFromCard(mediaCardFromJson(value));
        } catch (...) {
            // A card with a malformed flag still names its title.
        }
    }
    return ContentRef(value);
}

// Uses the same four keys that personRefFromJson reads, so the two must change together.
json PersonRef::toJson() const {
    return json{{"id", id}, {"name", name.toStdString()}, {"image", image.toStdString()}, {"role", role.toStdString()}};
}

PersonRef personRefFromJson(const json& value) {
    PersonRef p;
    p.id = parseIntLoose(jsonMember(value, "id"));
    p.name = jsonText(jsonMember(value, "name"));
    p.image = jsonText(jsonMember(value, "image"));
    p.role = jsonText(jsonMember(value, "role"));
    return p;
}

QString mediaTypeWireName(MediaType type) {
    switch (type) {
    case MediaType::anime: return QStringLiteral("anime");
    case MediaType::movie: return QStringLiteral("movie");
    case MediaType::series: return QStringLiteral("series");
    }
    // Reached only by a value outside the enumerators.
    return QStringLiteral("movie");
}

// The match is exact and case-sensitive, so "Anime" gives std::nullopt; unlike mediaTypeWireName,
// nothing falls back to movie and the caller decides.
std::optional<MediaType> mediaTypeFromWireName(const QString& name) {
    if (name == QLatin1String("anime")) return MediaType::anime;
    if (name == QLatin1String("movie")) return MediaType::movie;
    if (name == QLatin1String("series")) return MediaType::series;
    return std::nullopt;
}
