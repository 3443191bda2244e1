/*
 * Reads and writes the filter lists through a DatedCacheEntry made afresh for each call, on the
 * calling thread, so both returned futures are already finished.
 */
#include "features/catalogue/filter/FilterDataCache.h"

#include <QPromise>

namespace catalogue {

QFuture<std::optional<FilterData>> FilterDataCache::readFilterDataCache() const {
    return QtFuture::makeReadyFuture(
        entry().read<FilterData>([](const nlohmann::json& d) { return FilterData::fromJson(d); }));
}

QFuture<void> FilterDataCache::writeFilterDataCache(const FilterData& data) const {
    QPromise<void> promise;
    promise.start();
    // A failed write travels inside the future and is not thrown here.
    if (!entry().write(data.toJson())) promise.setException(CacheWriteException(kKey));
    promise.finish();
    return promise.future();
}

}  // namespace catalogue
