#pragma once

class AppServices;

namespace lists {

// Puts the lists' API classes and services (playlists, the assistant, help)
// into the container. Needs the HTTP client there.
void registerListServices(AppServices& services);

}  // namespace lists
