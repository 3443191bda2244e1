#pragma once

#include "core/ContentRef.h"
#include "core/HttpClient.h"
#include "core/MediaSort.h"

#include <functional>
#include <optional>
#include <QHashFunctions>
#include <QString>

namespace catalogue {

// The parameters of one server listing, and the key of its cached answer.
struct FilterParams {
    MediaType type = MediaType::movie;
    MediaSort sort = MediaSort::defaultSort;
    std::optional<QString> genre;  // none: every genre
    int minImdb = 0;  // 0: no minimum

    bool operator==(const FilterParams&) const = default;
};

size_t qHash(const FilterParams& params, size_t seed = 0) noexcept;

// The query of api_filter, exactly in this order: type, sort, genre ("" for
// every genre, still sent) and min_imdb (in decimal, "0" included).
QueryParams filterParamsToMap(const FilterParams& params);

// The "همه" of the genre choices: every genre.
inline QString allGenresLabel() { return QStringLiteral("همه"); }

// What a listing controller holds that makes its parameters.
struct ListingChoice {
    MediaType type = MediaType::movie;
    QString sortLabel;
    QString genre;  // "همه": every genre
    int minImdb = 0;
};
FilterParams buildFilterParams(const ListingChoice& choice);

}  // namespace catalogue

template <>
struct std::hash<catalogue::FilterParams> {
    size_t operator()(const catalogue::FilterParams& params) const noexcept { return qHash(params); }
};
