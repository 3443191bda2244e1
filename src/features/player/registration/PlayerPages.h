#pragma once

namespace player {

// Registers the player and the title page's watch and download tabs in the
// page registry, with their services from the container.
void registerPlayerPages();

}  // namespace player
