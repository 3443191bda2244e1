#pragma once

#include "core/ApiClient.h"
#include "core/MediaCard.h"
#include "core/WatchlistToggleResult.h"

#include <QFuture>
#include <QList>

inline const QString kWatchlistGetPath = QStringLiteral("/api/v2/api_watchlist_get.php");
inline const QString kWatchlistTogglePath = QStringLiteral("/api/v2/api_watchlist_toggle.php");
inline const QString kRatePath = QStringLiteral("/api/v2/api_rate.php");

// The watchlist requests and the title rating request.
class WatchlistApi : public ApiClient {
public:
    using ApiClient::ApiClient;

    // GET api_watchlist_get: the cards of a success answer in the server's
    // order (none for an absent or null `data`); ApiException "Watchlist request
    // failed" for any other answer, a malformed-answer ApiException for a
    // `data` that is not a list of cards.
    QFuture<QList<MediaCard>> fetchWatchlist() const;

    // GET api_watchlist_get?content_id: the loose "in_watchlist" of a success
    // answer, false for any other answer; transport failures are thrown.
    QFuture<bool> isInWatchlist(qint64 contentId) const;
    // POST content_id (a form): the toggle's result on success; otherwise
    // ApiException with the server's message or "Watchlist toggle request failed".
    QFuture<WatchlistToggleResult> toggleWatchlist(qint64 contentId) const;
    // POST a URL-encoded content_id and rating; ApiException "Rating request
    // failed" unless the answer's status is "success".
    QFuture<void> rateTitle(qint64 contentId, int score) const;
};
