#pragma once

#include "features/catalogue/categories/CategoriesData.h"
#include "features/catalogue/filter/FilterData.h"

#include <QFuture>
#include <QStringList>

namespace catalogue {

class CategoryDataApi;
class CategoryDataCache;
class FilterDataCache;

// The categories and the filter lists, each answered from its day cache when
// it can. A fetched answer is written to the cache before it is handed on; a
// write the store refuses is logged and does not fail the load.
class CategoryDataRepository {
public:
    CategoryDataRepository(CategoryDataApi* api, CategoryDataCache* categoryCache, FilterDataCache* filterCache)
        : api_(api), categoryCache_(categoryCache), filterCache_(filterCache) {}

    QFuture<CategoriesData> loadCategoriesData(const QString& type) const;
    // `force`: past the cache, and the fresh answer replaces it.
    QFuture<FilterData> loadFilterData(bool force = false) const;
    QFuture<QStringList> loadFilterGenres() const;

    CategoryDataApi* api() const { return api_; }
    CategoryDataCache* categoryCache() const { return categoryCache_; }
    FilterDataCache* filterCache() const { return filterCache_; }

private:
    CategoryDataApi* api_;
    CategoryDataCache* categoryCache_;
    FilterDataCache* filterCache_;
};

}  // namespace catalogue
