#pragma once

namespace player {

// The intervals of the download-links tab. Tests shorten them.
struct DownloadLinksTimings {
    int cardExpandMs = 300;  // a version card opening or closing
    int snackMs = 4000;  // every message of the tab
};

const DownloadLinksTimings& downloadLinksTimings();
void setDownloadLinksTimings(const DownloadLinksTimings& timings);

}  // namespace player
