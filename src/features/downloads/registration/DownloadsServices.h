#pragma once

class AppServices;

// Puts the process's one download manager into the container.
void registerDownloadsServices(AppServices& services);
