/*
 * Turns the answers of the artist calls into people, works and a biography. Both list calls share
 * unwrapArtistsList(), whose exceptions, thrown inside a continuation, reach the caller as a
 * failed future; the biography is treated more leniently.
 */
#include "features/catalogue/artists/ArtistsApi.h"

#include "core/ApiException.h"
#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

namespace catalogue {

using nlohmann::json;

const json& unwrapArtistsList(const ApiResponse& response, const QString& failureText) {
    // Static, because the function returns a reference and an empty list has to live somewhere
    // after the return.
    static const json kNoArtists = json::array();
    if (!response.hasBody()) throw ApiException(QStringLiteral("Empty response"));
    if (!isSuccessEnvelope(response)) throw ApiException(failureText);
    // The result refers into the response body and is not a copy, so callers read it while the
    // response is alive.
    const json& data = jsonMember(*response.body, "data");
    if (data.is_null()) return kNoArtists;
    if (!data.is_array()) throwMalformed(QStringLiteral("artists data is not a list"));
    return data;
}

QFuture<QList<PersonRef>> ArtistsApi::fetchArtists(const QString& role, const QString& sort) const {
    const QueryParams query{{QStringLiteral("role"), role}, {QStringLiteral("sort"), sort}};
    // Read on a worker thread: a long list is no turn of the window's own.
    return apiGet(kArtistsPath, query).then(QtFuture::Launch::Async, [](const ApiResponse& r) {
        QList<PersonRef> people;
        for (const json& item : unwrapArtistsList(r, QStringLiteral("Artists request failed"))) {
            // One malformed entry fails the whole call, and no partial list is handed out.
            if (!item.is_object()) throwMalformed(QStringLiteral("artist is not an object"));
            people.append(personRefFromJson(item));
        }
        return people;
    });
}

QFuture<QList<MediaCard>> ArtistsApi::fetchArtistWorks(qint64 id, const QString& type) const {
    const QueryParams query{{QStringLiteral("id"), id}, {QStringLiteral("type"), type}};
    return apiGet(kArtistDetailsPath, query).then([](const ApiResponse& r) {
        QList<MediaCard> works;
        // The list lies within r, which lasts for the whole loop, so iterating over the returned
        // reference is valid.
        for (const json& item : unwrapArtistsList(r, QStringLiteral("Artist works request failed")))
            works.append(mediaCardFromJson(item));
        return works;
    });
}

QFuture<QString> ArtistsApi::fetchArtistBiography(qint64 id) const {
    const QueryParams query{{QStringLiteral("id"), id}, {QStringLiteral("bio_only"), 1}};
    return apiGet(kArtistDetailsPath, query).then([](const ApiResponse& r) {
        // An answer without success counts as no biography and does not fail the future; a request
        // that itself fails skips this step and stays failed.
        if (!isSuccessEnvelope(r)) return QString();
        return jsonText(jsonMember(*r.body, "biography")).trimmed();
    });
}

}  // namespace catalogue
