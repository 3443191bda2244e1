#include "account/common/AccountHooks.h"

void invalidateWatchlistAfterLogin() {
    // The watchlist keeps no cache in this build yet; its repository takes this over.
}
