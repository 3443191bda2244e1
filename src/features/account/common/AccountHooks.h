#pragma once

// What a session change drops besides the token: the watchlist cache (its
// revision tells the shown lists to reload). Called after a successful login.
void invalidateWatchlistAfterLogin();
