#include "app/InitServices.h"

#include "app/UpdateApi.h"
#include "app/UpdateService.h"
#include "core/AccountStatusApi.h"
#include "core/AccountStatusService.h"
#include "core/AppServices.h"
#include "core/HttpClient.h"
#include "core/WatchlistApi.h"
#include "core/WatchlistRepository.h"
#include "features/account/registration/AccountServices.h"
#include "features/catalogue/registration/CatalogueServices.h"
#include "features/downloads/registration/DownloadsServices.h"
#include "features/lists/registration/ListServices.h"
#include "features/player/registration/PlayerServices.h"
#include "ui/navigation/NavController.h"
#include "ui/navigation/NavigationService.h"

namespace {
// What every feature stands on: the one HTTP client, the session's account
// status and watchlist, navigation and the self-update.
void registerCoreServices(AppServices& s) {
    s.httpClient.set(createHttpClient().release());
    s.accountStatusApi.set(new AccountStatusApi(&*s.httpClient));
    s.accountStatusService.set(new AccountStatusService(&*s.accountStatusApi));
    s.watchlistApi.set(new WatchlistApi(&*s.httpClient));
    s.watchlistRepository.set(new WatchlistRepository(&*s.watchlistApi));
    s.navController.set(new NavController());
    s.navigationService.set(new NavigationService(*s.navController));
    setAppNavigation(&*s.navigationService);
    s.updateApi.set(new UpdateApi(*s.httpClient));
    s.updateService.set(new UpdateService(*s.updateApi));
}
}  // namespace

// Each feature's services are built over the core ones; no feature's
// constructors read another feature's fields, so the features' own order is free.
// None of these constructors sends a request, reads a preference or starts a timer.
void initServices() {
    AppServices& s = AppServices::instance();
    if (s.initialized) return;

    registerCoreServices(s);
    catalogue::registerCatalogueServices(s);
    downloads::registerDownloadsServices(s);
    player::registerPlayerServices(s);
    account::registerAccountServices(s);
    lists::registerListServices(s);

    s.initialized = true;
}
