#pragma once

class AppServices;

namespace downloads {

// Puts the process's one download manager into the container.
void registerDownloadsServices(AppServices& services);

}  // namespace downloads
