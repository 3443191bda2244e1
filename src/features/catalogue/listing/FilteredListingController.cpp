/*
 * Loads all genres of one media type through the service's cached filter call, starting as soon as
 * the controller is built.
 */
#include "features/catalogue/listing/FilteredListingController.h"

#include "features/catalogue/listing/FilterParams.h"
#include "features/catalogue/listing/ListingPageSize.h"
#include "features/catalogue/media/MediaService.h"

namespace catalogue {

FilteredListingController::FilteredListingController(MediaType type, MediaService* media, QObject* parent)
    : ServerListingController(type, allGenresLabel(), media, parent) {
    // Started here and not in the base constructor, because the load calls the virtual request()
    // of this class.
    load();
}

int FilteredListingController::pageSize() const {
    static ListingPageSizeSlot slot;
    return slot.value();
}

QFuture<QList<MediaCard>> FilteredListingController::request(const FilterParams& params, bool force) const {
    return media()->filterCached(params, force);
}

}  // namespace catalogue
