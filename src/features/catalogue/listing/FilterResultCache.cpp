/*
 * Stores listing answers by their parameters and checks their age on lookup, so an expired entry
 * stays in memory until it is asked for again.
 */
#include "features/catalogue/listing/FilterResultCache.h"

#include "features/catalogue/listing/ListingTimings.h"

#include <QDateTime>

namespace catalogue {

qint64 FilterResultCache::nowUs() const { return clock_ ? clock_() : QDateTime::currentMSecsSinceEpoch() * 1000; }

std::optional<QList<MediaCard>> FilterResultCache::lookup(const FilterParams& params) {
    auto it = entries_.find(params);
    if (it == entries_.end()) return std::nullopt;
    const qint64 ageUs = nowUs() - it->storedAtUs;
    if (ageUs > listingTimings().filterCacheLifetimeUs) {
        entries_.erase(it);
        return std::nullopt;
    }
    return it->items;
}

void FilterResultCache::store(const FilterParams& params, const QList<MediaCard>& items) {
    // Inserting under an existing key replaces the old answer and restarts its lifetime.
    entries_.insert(params, FilterCacheEntry{items, nowUs()});
}

}  // namespace catalogue
