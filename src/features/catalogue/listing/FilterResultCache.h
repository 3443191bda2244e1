#pragma once

#include "core/MediaCard.h"
#include "features/catalogue/listing/FilterParams.h"

#include <functional>
#include <optional>
#include <QHash>
#include <QList>

namespace catalogue {

// One stored listing answer.
struct FilterCacheEntry {
    QList<MediaCard> items;
    qint64 storedAtUs = 0;  // local clock, microseconds since the epoch
};

// The listing answers of the run by their parameters, each fresh for the
// listing timings' lifetime (300 s): an entry at most that old is returned,
// an older one is removed. In memory only, without a size limit.
class FilterResultCache {
public:
    // Microseconds since the epoch; none: the system clock.
    using Clock = std::function<qint64()>;
    explicit FilterResultCache(Clock clock = {}) : clock_(std::move(clock)) {}

    std::optional<QList<MediaCard>> lookup(const FilterParams& params);
    void store(const FilterParams& params, const QList<MediaCard>& items);
    bool contains(const FilterParams& params) const { return entries_.contains(params); }
    qsizetype size() const { return entries_.size(); }
    void setClock(Clock clock) { clock_ = std::move(clock); }

private:
    qint64 nowUs() const;
    Clock clock_;
    QHash<FilterParams, FilterCacheEntry> entries_;
};

}  // namespace catalogue
