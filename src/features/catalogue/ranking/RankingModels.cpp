/*
 * Turns JSON rows of the two charts into plain structs, and a top-250 row back into JSON for
 * opening its title. A row that is not an object is refused before any member is read.
 */
#include "features/catalogue/ranking/RankingModels.h"

#include "core/ApiException.h"
#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

namespace catalogue {

using nlohmann::json;

namespace {
QString text(const json& o, const char* key) { return jsonText(jsonMember(o, key)); }
}  // namespace

BoxOfficeItem BoxOfficeItem::fromJson(const json& o) {
    if (!o.is_object()) throwMalformed(QStringLiteral("box office row is not an object"));
    // Filled by position: the order must match the struct's fields. Swapping two texts, say weeks
    // and rating, would still compile.
    return {parseIntLoose(jsonMember(o, "rank")),
            text(o, "title"),
            text(o, "image"),
            text(o, "weeks"),
            text(o, "rating"),
            text(o, "total")};
}

Top250Item Top250Item::fromJson(const json& o) {
    if (!o.is_object()) throwMalformed(QStringLiteral("top 250 row is not an object"));
    return {parseIntLoose(jsonMember(o, "id")),
            parseIntLoose(jsonMember(o, "rank")),
            text(o, "title"),
            text(o, "image"),
            text(o, "desc"),
            text(o, "site_score"),
            text(o, "imdb_score")};
}

// The row has a single title, so it goes under both title keys; the scores stay text.
ContentRef Top250Item::toContentRef() const {
    return ContentRef(json{{"id", id},
                           {"title", title.toStdString()},
                           {"title_fa", title.toStdString()},
                           {"poster", image.toStdString()},
                           {"summary", desc.toStdString()},
                           {"app_rating", siteScore.toStdString()},
                           {"imdb_rating", imdbScore.toStdString()}});
}

}  // namespace catalogue
