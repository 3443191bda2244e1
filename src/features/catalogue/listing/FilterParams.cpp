/*
 * Turns a listing's choices into FilterParams, hashes them as a cache key and lays them out as the
 * server query.
 */
#include "features/catalogue/listing/FilterParams.h"

namespace catalogue {

size_t qHash(const FilterParams& params, size_t seed) noexcept {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, int(params.type));
    seed = combine(seed, int(params.sort));
    // Presence is hashed apart from the text, since a missing genre and an empty one compare
    // unequal although both are sent as "".
    seed = combine(seed, params.genre.has_value());
    seed = combine(seed, params.genre.value_or(QString()));
    seed = combine(seed, params.minImdb);
    return seed;
}

QueryParams filterParamsToMap(const FilterParams& params) {
    return {
        {QStringLiteral("type"), mediaTypeWireName(params.type)},
        {QStringLiteral("sort"), mediaSortApiValue(params.sort)},
        {QStringLiteral("genre"), params.genre.value_or(QString())},
        {QStringLiteral("min_imdb"), QString::number(params.minImdb)},
    };
}

FilterParams buildFilterParams(const ListingChoice& choice) {
    FilterParams params;
    params.type = choice.type;
    params.sort = mediaSortFromLabel(choice.sortLabel);
    // The all-genres label leaves genre unset, so the label text itself never reaches the query.
    if (choice.genre != allGenresLabel()) params.genre = choice.genre;
    params.minImdb = choice.minImdb;
    return params;
}

}  // namespace catalogue
