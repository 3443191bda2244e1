#pragma once

class AppServices;

namespace player {

// Puts the player's services (the built-in player's, the external player and
// downloader tables, the download links, the watch history) into the container. Needs the HTTP
// client there.
void registerPlayerServices(AppServices& services);

}  // namespace player
