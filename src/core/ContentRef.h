#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

struct MediaCard;

// A JSON value as a list of texts: each element's text in order (null gives
// "") with the empty ones dropped; anything but an array gives an empty list.
QStringList stringListOrEmpty(const nlohmann::json& value);

// One title as the server sent it (a raw JSON object), read through lenient
// accessors. Never changed once built; a missing key reads as null.
class ContentRef {
public:
    ContentRef();
    // A value that is not an object is kept as an empty object.
    explicit ContentRef(nlohmann::json raw);

    const nlohmann::json& raw() const { return *raw_; }
    const nlohmann::json& value(const char* key) const;

    qint64 contentId() const;
    QString contentType() const;  // default "movie"
    QString englishTitle() const;  // "title_en", else "title"
    QString persianTitle() const;  // "title_fa", else englishTitle
    QString posterUrl() const;
    QString backdropUrl() const;
    QString trailerUrl() const;  // trimmed
    bool hasTrailer() const;
    bool trailerLocked() const;  // a trailer exists but its address is withheld
    QString imdbRating() const;
    QString malRating() const;
    QString appRating() const;
    QStringList titleGenres() const;
    QString summaryText() const;  // "summary", else "description"
    qint64 top250Rank() const;  // 0: not ranked
    QString titleFactRomajiTitle() const;
    QStringList titleFactCountries() const;
    QString titleFactDuration() const;
    QString titleFactLanguage() const;
    QString titleFactReleaseYear() const;  // "-" when missing or null
    QString titleFactAgeRating() const;
    QString titleFactStatus() const;
    QString titleFactNetwork() const;
    nlohmann::json titleFactDirectors() const;  // always an array
    nlohmann::json titleFactActors() const;  // always an array
    // The "downloads" value when it is an array, else an empty array; read in place.
    const nlohmann::json& downloadsJson() const;

private:
    QString text(const char* key, const QString& fallback = QString()) const;
    // Shared by the copies: a title's detail is handed from the answer to every
    // section of its page, and copying it whole each time cost its size again.
    std::shared_ptr<const nlohmann::json> raw_;
};

// The small title a card carries: id, title (twice), poster, genres, rating and type.
ContentRef contentRefFromCard(const MediaCard& card);

// A title handed over as JSON: a card object (it carries "image" or "isAnime"
// and no "poster") goes through contentRefFromCard; anything else is taken as a
// title object.
ContentRef contentRefFromJson(const nlohmann::json& value);
// The card's own JSON form (the keys mediaCardFromJson reads).
nlohmann::json mediaCardToJson(const MediaCard& card);

// An artist reference.
struct PersonRef {
    qint64 id = 0;
    QString name;
    QString image;
    QString role;

    nlohmann::json toJson() const;
};
PersonRef personRefFromJson(const nlohmann::json& value);

// The kind of a title list, in this order.
enum class MediaType { anime, movie, series };
QString mediaTypeWireName(MediaType type);
// Unknown names give nullopt.
std::optional<MediaType> mediaTypeFromWireName(const QString& name);

// The outcome of a user action on the title page; only compared, never stored or sent.
enum class DetailActionStatus { idle, needsLogin, success, error };
