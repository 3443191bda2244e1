#pragma once

#include <nlohmann/json_fwd.hpp>
#include <QList>
#include <QString>
#include <QStringList>

namespace catalogue {

// A popular entry of a media type's categories; its title is used as a genre name.
struct PopularItem {
    QString title;
    QString image;  // picture address, "" for none

    bool operator==(const PopularItem&) const = default;
};

// The categories of one media type.
struct CategoriesData {
    QStringList allGenres;
    QList<PopularItem> popularItems;

    // "all_genres" (every element a JSON text) and "popular_items" (every
    // element a JSON object); missing or null lists are empty. Anything else
    // throws ApiException.
    static CategoriesData fromJson(const nlohmann::json& object);
    // {"all_genres": [...], "popular_items": [{"title", "image"}, ...]}, in order.
    nlohmann::json toJson() const;

    bool operator==(const CategoriesData&) const = default;
};

}  // namespace catalogue
