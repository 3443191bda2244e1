/*
 * Converts one media type's categories between JSON and the model. Reading is strict: a list or
 * element of the wrong kind throws and no partly filled result is returned. Writing gives the same
 * shape that reading accepts, which lets the day cache store toJson() and restore it with
 * fromJson().
 */
#include "features/catalogue/categories/CategoriesData.h"

#include "core/ApiException.h"
#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

namespace catalogue {

using nlohmann::json;

CategoriesData CategoriesData::fromJson(const json& object) {
    if (!object.is_object()) throwMalformed(QStringLiteral("categories data is not an object"));
    CategoriesData d;
    const json& genres = jsonMember(object, "all_genres");
    // A null here leaves the list empty; only a value that is present and not an array is refused.
    if (!genres.is_null()) {
        if (!genres.is_array()) throwMalformed(QStringLiteral("all_genres is not a list"));
        for (const json& g : genres) {
            // One bad element rejects the whole object, not just that entry.
            if (!g.is_string()) throwMalformed(QStringLiteral("a genre is not a text"));
            d.allGenres.append(QString::fromStdString(g.get<std::string>()));
        }
    }
    const json& popular = jsonMember(object, "popular_items");
    if (!popular.is_null()) {
        if (!popular.is_array()) throwMalformed(QStringLiteral("popular_items is not a list"));
        for (const json& p : popular) {
            if (!p.is_object()) throwMalformed(QStringLiteral("a popular item is not an object"));
            d.popularItems.append({jsonText(jsonMember(p, "title")), jsonText(jsonMember(p, "image"))});
        }
    }
    return d;
}

json CategoriesData::toJson() const {
    json genres = json::array();
    for (const QString& g : allGenres) genres.push_back(g.toStdString());
    json popular = json::array();
    // Each inner pair starts with a string, so the JSON library builds an object with two members
    // here and not a nested array.
    for (const PopularItem& p : popularItems)
        popular.push_back({{"title", p.title.toStdString()}, {"image", p.image.toStdString()}});
    return {{"all_genres", genres}, {"popular_items", popular}};
}

}  // namespace catalogue
