#pragma once

#include "features/catalogue/listing/ListingPage.h"

#include <QString>

class ServerListingController;

// The view of a server listing; every callback reaches the controller only while it lives.
ListingPageView serverListingView(ServerListingController* c, QString title, QString emptyText, bool showGenres);
