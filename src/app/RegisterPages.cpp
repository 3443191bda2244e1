#include "app/RegisterPages.h"

#include "account/DownloadSettingsScreen.h"
#include "catalogue/categories/GenresScreen.h"
#include "components/PlaceholderPages.h"
#include "services/download/ui/DownloadsScreen.h"
#include "shell/navigation/PageRegistry.h"
#include "shell/navigation/TrackedScreenState.h"

void registerAppPages() {
    registerPlaceholderPages();
    registerPage(routes::downloads, [](const PageArgs&) -> QWidget* { return makeDownloadsScreen(); });
    registerPage(routes::category, [](const PageArgs&) -> QWidget* { return createTrackedScreen<GenresScreen>(); });
    registerPage(routes::downloadSettings, [](const PageArgs&) -> QWidget* { return makeDownloadSettingsScreen(); });
}
