#pragma once

// Registers the watchlist and playlist pages (and the title page's lists
// section) in the page registry.
void registerListPages();
