/*
 * Reads one match from the server's JSON and turns a match into the content reference a title page
 * is opened with. Reading is lenient about absent texts but strict about shape, so a malformed
 * match throws instead of giving a half-filled result.
 */
#include "features/catalogue/search/LiveSearchResult.h"

#include "core/ApiException.h"
#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

namespace catalogue {

using nlohmann::json;

namespace {
// Only null or a missing key gives the fallback; an empty text is kept as it is.
QString textOr(const json& object, const char* key, const QString& fallback) {
    const json& v = jsonMember(object, key);
    return v.is_null() ? fallback : jsonText(v);
}
}  // namespace

LiveSearchResult LiveSearchResult::fromJson(const json& object) {
    if (!object.is_object()) throwMalformed(QStringLiteral("live search match is not an object"));
    LiveSearchResult r;
    r.id = parseIntLoose(jsonMember(object, "id"));
    // The fallback is the field's own initial value, so the defaults are set in the struct alone.
    r.title = textOr(object, "title", r.title);
    r.image = textOr(object, "image", r.image);
    r.rating = textOr(object, "rating", r.rating);
    r.year = textOr(object, "year", r.year);
    const json& genres = jsonMember(object, "genres");
    // Without genres the list stays empty; one entry that is not a text rejects the whole match.
    if (!genres.is_null()) {
        if (!genres.is_array()) throwMalformed(QStringLiteral("live search genres are not a list"));
        for (const json& g : genres) {
            if (!g.is_string()) throwMalformed(QStringLiteral("live search genre is not a text"));
            r.genres.append(QString::fromStdString(g.get<std::string>()));
        }
    }
    return r;
}

ContentRef contentRefFromLiveResult(const LiveSearchResult& result) {
    json genres = json::array();
    for (const QString& g : result.genres) genres.push_back(g.toStdString());
    // A match has a single title, so it fills both title keys.
    return ContentRef(json{{"id", result.id},
                           {"title", result.title.toStdString()},
                           {"title_fa", result.title.toStdString()},
                           {"poster", result.image.toStdString()},
                           {"genres", genres},
                           {"imdb_rating", result.rating.toStdString()},
                           {"release_year", result.year.toStdString()}});
}

}  // namespace catalogue
