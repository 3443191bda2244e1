#pragma once

#include "core/ScopedOverride.h"

namespace lists {

// Every duration of the watchlist and playlist pages in one place; the
// defaults are the real values, tests shorten them.
struct ListTimings {
    int openTitleMs = 150;  // a title opened from a list grid or a card
    int openTitleFromDetailMs = 170;  // a title opened from a playlist's own page
    int openPageMs = 170;  // the list pages pushed from each other
    int railOpenTitleMs = 500;  // a title opened from the profile's watchlist rail
    int railOpenListMs = 150;  // the rail's "مشاهده همه"
    int searchCrossFadeMs = 500;  // my playlists: action row <-> search row
    int addedSnackMs = 2000;  // "added to the playlist"
    int followSnackMs = 1000;  // followed / unfollowed from the title page
    int messageSnackMs = 4000;  // every other message
};

ListTimings& listTimings();

using ScopedListTimings = ScopedOverride<ListTimings, listTimings>;

}  // namespace lists
