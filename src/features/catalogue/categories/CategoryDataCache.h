#pragma once

#include "features/catalogue/categories/CategoriesData.h"
#include "features/catalogue/categories/DatedCacheEntry.h"

#include <optional>
#include <QFuture>

namespace catalogue {

// The categories of each media type in the preference store for one day, under
// "category_data_cache_v1_" + the type's wire name.
class CategoryDataCache {
public:
    static constexpr qint64 kLifetimeMs = 86400ll * 1000;
    static QString keyFor(const QString& type) { return QStringLiteral("category_data_cache_v1_") + type; }

    explicit CategoryDataCache(DatedCacheEntry::Clock clock = {}, Preferences* store = nullptr)
        : clock_(std::move(clock)), store_(store) {}

    // None when absent, expired or unreadable (see DatedCacheEntry).
    QFuture<std::optional<CategoriesData>> readCategoriesCache(const QString& type) const;
    // Fails when the preference store could not be written.
    QFuture<void> writeCategoriesCache(const QString& type, const CategoriesData& data) const;

    void setClock(DatedCacheEntry::Clock clock) { clock_ = std::move(clock); }

private:
    DatedCacheEntry entryFor(const QString& type) const { return {keyFor(type), kLifetimeMs, clock_, store_}; }
    DatedCacheEntry::Clock clock_;
    Preferences* store_;
};

}  // namespace catalogue
