/*
 * Adapts the synchronous dated entry to futures: both calls do their work before returning, so the
 * futures they hand out are already finished.
 */
#include "features/catalogue/categories/CategoryDataCache.h"

#include <QPromise>

namespace catalogue {

QFuture<std::optional<CategoriesData>> CategoryDataCache::readCategoriesCache(const QString& type) const {
    const std::optional<CategoriesData> data =
        entryFor(type).read<CategoriesData>([](const nlohmann::json& d) { return CategoriesData::fromJson(d); });
    return QtFuture::makeReadyFuture(data);
}

QFuture<void> CategoryDataCache::writeCategoriesCache(const QString& type, const CategoriesData& data) const {
    QPromise<void> promise;
    promise.start();
    // A refused write travels as an exception inside the future, so callers handle it with
    // onFailed and not with a try around the call.
    if (!entryFor(type).write(data.toJson())) promise.setException(CacheWriteException(keyFor(type)));
    promise.finish();
    return promise.future();
}

}  // namespace catalogue
