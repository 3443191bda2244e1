#pragma once

#include "features/catalogue/categories/DatedCacheEntry.h"
#include "features/catalogue/filter/FilterData.h"

#include <optional>
#include <QFuture>

namespace catalogue {

// The filter lists in the preference "filter_data_cache_v1" for one day.
class FilterDataCache {
public:
    static constexpr qint64 kLifetimeMs = 86400ll * 1000;
    static inline const QString kKey = QStringLiteral("filter_data_cache_v1");

    explicit FilterDataCache(DatedCacheEntry::Clock clock = {}, Preferences* store = nullptr)
        : clock_(std::move(clock)), store_(store) {}

    // None when absent, expired or unreadable (see DatedCacheEntry).
    QFuture<std::optional<FilterData>> readFilterDataCache() const;
    // Fails (CacheWriteException) when the preference store could not be written.
    QFuture<void> writeFilterDataCache(const FilterData& data) const;

    void setClock(DatedCacheEntry::Clock clock) { clock_ = std::move(clock); }

private:
    DatedCacheEntry entry() const { return {kKey, kLifetimeMs, clock_, store_}; }
    DatedCacheEntry::Clock clock_;
    Preferences* store_;
};

}  // namespace catalogue
