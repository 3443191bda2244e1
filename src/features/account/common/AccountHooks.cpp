#include "features/account/common/AccountHooks.h"

#include "core/AppServices.h"
#include "core/WatchlistRepository.h"

void invalidateWatchlistAfterLogin() {
    // The list of the previous session must not be shown to the new one.
    AppServices& services = AppServices::instance();
    if (services.watchlistRepository.isSet()) services.watchlistRepository->invalidateWatchlist();
}
