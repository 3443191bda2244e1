#pragma once

#include "core/ScopedOverride.h"

#include <optional>

namespace catalogue {

// How many titles one page of a listing holds: 30 when the device type is
// desktop the first time a slot is read, otherwise 10; the slot keeps that
// value for the rest of the run. Each listing controller class has its own slot.
class ListingPageSizeSlot {
public:
    int value();

private:
    std::optional<int> value_;
};

// The page size now, from the current device type (what a slot keeps on its first read).
int currentListingPageSize();
// The shared slot, for listings that keep no slot of their own.
int listingPageSize();

// Tests fix the page size of every slot while the override lives.
std::optional<int>& listingPageSizeOverride();
using ScopedListingPageSize = ScopedOverride<std::optional<int>, listingPageSizeOverride>;

}  // namespace catalogue
