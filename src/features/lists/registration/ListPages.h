#pragma once

// Registers the watchlist and playlist pages and the title page's lists
// section in the page registry, and puts the watchlist rail into the profile tab.
void registerListPages();
