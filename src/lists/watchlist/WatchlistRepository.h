#pragma once

#include "lists/watchlist/WatchlistToggleResult.h"

#include <QFuture>
#include <QObject>
#include <nlohmann/json.hpp>
#include <optional>

class WatchlistApi;

// The watchlist as the client knows it: the requests of WatchlistApi, the
// cached list of the watchlist page and a revision that grows by one every
// time the list may have changed (listeners reload on `revisionChanged`).
class WatchlistRepository : public QObject {
    Q_OBJECT
public:
    explicit WatchlistRepository(WatchlistApi* api, QObject* parent = nullptr);

    WatchlistApi* api() const { return api_; }
    int revision() const { return revision_; }

    QFuture<bool> isInWatchlist(qint64 contentId) const;
    // Posts the toggle; on success invalidates the watchlist, then answers.
    QFuture<WatchlistToggleResult> toggleWatchlist(qint64 contentId);
    // Drops the cached list and any fetch in flight; bumps the revision. Never fails.
    void invalidateWatchlist();
    // Forwarded unchanged; neither reads nor changes the cache or the revision.
    QFuture<void> rateTitle(qint64 contentId, int score) const;

    // The watchlist page's cache: the list it last fetched (none after an
    // invalidation) and the generation a fetch must still match to store its answer.
    const std::optional<nlohmann::json>& cachedWatchlist() const { return cached_; }
    quint64 fetchGeneration() const { return generation_; }
    void storeWatchlist(const nlohmann::json& list, quint64 generation);

Q_SIGNALS:
    void revisionChanged(int revision);

private:
    WatchlistApi* api_;
    int revision_ = 0;
    quint64 generation_ = 0;
    std::optional<nlohmann::json> cached_;
};
