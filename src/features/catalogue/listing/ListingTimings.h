#pragma once

#include "core/ScopedOverride.h"

#include <QtGlobal>

namespace catalogue {

// Every interval of the listings, the search and the filters, in one place; tests shorten them.
struct ListingTimings {
    qint64 filterCacheLifetimeUs = 300ll * 1000 * 1000;  // a stored listing answer stays fresh
    int liveSearchDebounceMs = 500;  // quiet time after an edit before a live search
    int filterToggleMs = 200;  // a filter panel toggle between its looks
};

ListingTimings& listingTimings();
using ScopedListingTimings = ScopedOverride<ListingTimings, listingTimings>;

}  // namespace catalogue
