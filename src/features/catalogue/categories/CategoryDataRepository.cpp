/*
 * Answers category and filter requests from the cache first and from the API otherwise. A fetched
 * value passes through afterWrite, which stores it and then yields the same value whether or not
 * the store took it. When the fetch itself fails, the continuation is skipped: nothing is cached
 * and the failure reaches the caller.
 */
#include "features/catalogue/categories/CategoryDataRepository.h"

#include "core/Log.h"
#include "features/catalogue/categories/CategoryDataApi.h"
#include "features/catalogue/categories/CategoryDataCache.h"
#include "features/catalogue/filter/FilterDataCache.h"

namespace catalogue {

namespace {
// Waits for a cache write; its failure is only logged so the fetched data still shows.
template <typename T>
QFuture<T> afterWrite(QFuture<void> write, T value, const QString& what) {
    // The order matters: onFailed turns a failed write into a normal finish, so the then after it
    // still runs and returns the value.
    return write
        .onFailed([what](const std::exception& e) {
            logLine(what + QStringLiteral(" cache write failed: ") + QString::fromUtf8(e.what()));
        })
        .then([value] { return value; });
}
}  // namespace

QFuture<CategoriesData> CategoryDataRepository::loadCategoriesData(const QString& type) const {
    // result() would block on an unfinished future, but this cache returns one that is already
    // finished.
    const std::optional<CategoriesData> cached = categoryCache_->readCategoriesCache(type).result();
    if (cached) return QtFuture::makeReadyFuture(*cached);
    // The continuation takes the cache pointer and not this, so it does not need the repository
    // alive; the cache itself must outlive the request.
    CategoryDataCache* cache = categoryCache_;
    return api_->fetchCategoriesData(type)
        .then([cache, type](const CategoriesData& data) {
            return afterWrite(cache->writeCategoriesCache(type, data), data, QStringLiteral("Category data"));
        })
        .unwrap();
}

QFuture<FilterData> CategoryDataRepository::loadFilterData(bool force) const {
    if (!force) {
        const std::optional<FilterData> cached = filterCache_->readFilterDataCache().result();
        if (cached) return QtFuture::makeReadyFuture(*cached);
    }
    FilterDataCache* cache = filterCache_;
    // afterWrite returns a future of its own, so then() yields a future within a future; unwrap()
    // flattens it and finishes only after the write is done.
    return api_->fetchFilterData()
        .then([cache](const FilterData& data) {
            return afterWrite(cache->writeFilterDataCache(data), data, QStringLiteral("Filter data"));
        })
        .unwrap();
}

// Goes through the cache like an unforced load, so the genres can come from the stored day's data.
QFuture<QStringList> CategoryDataRepository::loadFilterGenres() const {
    return loadFilterData(false).then([](const FilterData& data) { return data.genres; });
}

}  // namespace catalogue
