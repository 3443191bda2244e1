/*
 * Maps the downloads route to a factory that reads the container when it runs, so the manager must
 * be set by then.
 */
#include "features/downloads/registration/DownloadsPages.h"

#include "core/AppServices.h"
#include "features/downloads/ui/DownloadsScreen.h"
#include "ui/navigation/PageRegistry.h"

namespace downloads {

void registerDownloadsPages() {
    registerPage(routes::downloads, [](const PageArgs&) -> QWidget* {
        return createTrackedScreen<DownloadsScreen>(
            DownloadsController::Dependencies{&*AppServices::instance().downloadManagerService});
    });
}

}  // namespace downloads
