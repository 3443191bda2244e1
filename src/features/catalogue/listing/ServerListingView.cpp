/*
 * Instantiates the shared view template for ServerListingController, whose full class is needed
 * here; the header only declares it.
 */
#include "features/catalogue/listing/ServerListingView.h"

#include "features/catalogue/listing/ServerListingController.h"

namespace catalogue {

ListingPageView serverListingView(ServerListingController* c, QString title, QString emptyText, bool showGenres) {
    return listingPageViewOf(c, std::move(title), std::move(emptyText), showGenres);
}

}  // namespace catalogue
