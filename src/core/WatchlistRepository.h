#pragma once

#include "core/MediaCard.h"
#include "core/WatchlistToggleResult.h"

#include <optional>
#include <QFuture>
#include <QList>
#include <QObject>

class WatchlistApi;

// The watchlist as the client knows it: the requests of WatchlistApi, the
// cached list and a revision that grows by one every time the list may have
// changed (listeners reload on `revisionChanged`), among them every change of
// the session. One per run; kept across logins and logouts.
class WatchlistRepository : public QObject {
    Q_OBJECT
public:
    explicit WatchlistRepository(WatchlistApi* api, QObject* parent = nullptr);

    WatchlistApi* api() const { return api_; }
    int revision() const { return revision_; }

    // The cached list; else the fetch already under way (simultaneous readers
    // share one request); else a new fetch. A failed fetch caches nothing. A
    // fetch started before the last invalidation never fills the cache, so a
    // list from before a logout or a toggle is not handed out afterwards.
    QFuture<QList<MediaCard>> getWatchlist();
    // Forgets the cached list and the fetch in flight (which is not cancelled).
    void clearWatchlistCache();

    QFuture<bool> isInWatchlist(qint64 contentId) const;
    // Posts the toggle; on success invalidates the watchlist, then answers.
    QFuture<WatchlistToggleResult> toggleWatchlist(qint64 contentId);
    // clearWatchlistCache, then the revision grows by one. Never fails.
    void invalidateWatchlist();
    // Forwarded unchanged; neither reads nor changes the cache or the revision.
    QFuture<void> rateTitle(qint64 contentId, int score) const;

    bool hasCachedWatchlist() const { return cached_.has_value(); }
    bool hasFetchInFlight() const { return inFlight_.has_value(); }

Q_SIGNALS:
    void revisionChanged(int revision);

private:
    WatchlistApi* api_;
    int revision_ = 0;
    quint64 generation_ = 0;
    std::optional<QList<MediaCard>> cached_;
    std::optional<QFuture<QList<MediaCard>>> inFlight_;
};
