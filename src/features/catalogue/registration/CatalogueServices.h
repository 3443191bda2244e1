#pragma once

class AppServices;

namespace catalogue {

// Puts the catalogue's API classes, caches, services and repositories into the
// container. Needs the HTTP client there.
void registerCatalogueServices(AppServices& services);

}  // namespace catalogue
