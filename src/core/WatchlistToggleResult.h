#pragma once

#include <nlohmann/json_fwd.hpp>
#include <QString>

// A loose flag: a JSON boolean unchanged; a number is true when not 0; a text
// is true when it is "true" in any case or exactly "1"; anything else gives
// `fallback`.
bool parseBoolLoose(const nlohmann::json& value, bool fallback);

// The answer of a watchlist toggle.
struct WatchlistToggleResult {
    bool inWatchlist = false;
    QString message;

    // "in_watchlist" (default: "state" is "added"); "message", or a Persian
    // default by "state" when it is missing or null.
    static WatchlistToggleResult fromJson(const nlohmann::json& object);
};
