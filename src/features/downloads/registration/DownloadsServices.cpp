/*
 * Hands the container the address of the process-wide manager, which the downloads page's factory
 * later reads.
 */
#include "features/downloads/registration/DownloadsServices.h"

#include "core/AppServices.h"
#include "features/downloads/manager/DownloadManagerService.h"

namespace downloads {

void registerDownloadsServices(AppServices& s) { s.downloadManagerService.set(&DownloadManagerService::instance()); }

}  // namespace downloads
