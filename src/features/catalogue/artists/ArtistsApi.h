#pragma once

#include "core/ApiClient.h"
#include "core/ContentRef.h"
#include "core/MediaCard.h"

#include <QFuture>
#include <QList>

namespace catalogue {

inline const QString kArtistsPath = QStringLiteral("/api/v2/api_artists.php");
inline const QString kArtistDetailsPath = QStringLiteral("/api/v2/api_artist_details.php");

// Opens the envelope of the artist list calls: no body throws ApiException
// "Empty response"; a success gives `data` (missing or null: an empty list; any
// other non-list fails); any other status throws ApiException `failureText`.
// The list is read in place in the answer, which must outlive it.
const nlohmann::json& unwrapArtistsList(const ApiResponse& response, const QString& failureText);

// The people of the catalogue.
class ArtistsApi : public ApiClient {
public:
    using ApiClient::ApiClient;
    // role "actor"/"director"; sort "default", "alphabetical" or "most_works".
    QFuture<QList<PersonRef>> fetchArtists(const QString& role, const QString& sort) const;
    // type "all", "movie" or "series".
    QFuture<QList<MediaCard>> fetchArtistWorks(qint64 id, const QString& type) const;
    // The trimmed "biography" of a success answer, "" otherwise.
    QFuture<QString> fetchArtistBiography(qint64 id) const;
};

// Holds the API and forwards every call; keeps nothing.
class ArtistsRepository {
public:
    explicit ArtistsRepository(ArtistsApi* api) : api_(api) {}
    ArtistsApi* api() const { return api_; }
    QFuture<QList<PersonRef>> fetchArtists(const QString& role, const QString& sort) const {
        return api_->fetchArtists(role, sort);
    }
    QFuture<QList<MediaCard>> fetchArtistWorks(qint64 id, const QString& type) const {
        return api_->fetchArtistWorks(id, type);
    }
    QFuture<QString> fetchArtistBiography(qint64 id) const { return api_->fetchArtistBiography(id); }

private:
    ArtistsApi* api_;
};

}  // namespace catalogue
