/*
 * Chooses the page size by device type and remembers it per slot, with an override that wins over
 * both.
 */
#include "features/catalogue/listing/ListingPageSize.h"

#include "core/PlatformInfo.h"

namespace catalogue {

std::optional<int>& listingPageSizeOverride() {
    static std::optional<int> value;
    return value;
}

int currentListingPageSize() { return PlatformInfo::instance().currentDeviceType == DeviceType::desktop ? 30 : 10; }

int ListingPageSizeSlot::value() {
    // Tested before the slot is filled, so a forced size is never stored and ends with the
    // override.
    if (const std::optional<int>& forced = listingPageSizeOverride()) return *forced;
    if (!value_) value_ = currentListingPageSize();
    return *value_;
}

int listingPageSize() {
    static ListingPageSizeSlot shared;
    return shared.value();
}

}  // namespace catalogue
