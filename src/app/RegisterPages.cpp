#include "app/RegisterPages.h"

#include "account/DownloadSettingsScreen.h"
#include "catalogue/CataloguePages.h"
#include "components/PlaceholderPages.h"
#include "services/download/ui/DownloadsScreen.h"
#include "shell/navigation/PageRegistry.h"

void registerAppPages() {
    registerPlaceholderPages();
    registerCataloguePages();
    registerPage(routes::downloads, [](const PageArgs&) -> QWidget* { return makeDownloadsScreen(); });
    registerPage(routes::downloadSettings, [](const PageArgs&) -> QWidget* { return makeDownloadSettingsScreen(); });
}
