/*
 * Loads one genre of one media type through the service's uncached filter call. The type key is
 * mapped to a media type before the base class is built.
 */
#include "features/catalogue/listing/GenreListingController.h"

#include "features/catalogue/listing/ListingPageSize.h"
#include "features/catalogue/media/MediaService.h"

namespace catalogue {

GenreListingController::GenreListingController(const QString& typeKey, QString genre, MediaService* media,
                                               QObject* parent)
    : ServerListingController(typeFromKey(typeKey), std::move(genre), media, parent) {
    load();
}

MediaType GenreListingController::typeFromKey(const QString& typeKey) {
    if (typeKey == QLatin1String("movie")) return MediaType::movie;
    if (typeKey == QLatin1String("series")) return MediaType::series;
    return MediaType::anime;
}

int GenreListingController::pageSize() const {
    // Being static, the slot is shared by all controllers of this class, so they agree on one page
    // size.
    static ListingPageSizeSlot slot;
    return slot.value();
}

// The force flag is ignored, because there is no cache to go past.
QFuture<QList<MediaCard>> GenreListingController::request(const FilterParams& params, bool) const {
    return media()->filterTitles(params);
}

}  // namespace catalogue
