#pragma once

namespace downloads {

// Registers the downloads screen in the page registry, with its manager from the container.
void registerDownloadsPages();

}  // namespace downloads
