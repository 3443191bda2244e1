#pragma once

namespace lists {

// Registers the lists' pages (watchlist, playlists, the title page's lists
// section, continue watching, support, requests, help, the assistant) in the
// page registry with their services from the container, and puts the
// watchlist rail and the support card into the profile tab.
void registerListPages();

}  // namespace lists
