/*
 * Passes watchlist requests on to the API object and keeps one cached list, with a generation
 * number deciding whether a late fetch may still fill it.
 */
#include "lists/watchlist/WatchlistRepository.h"

#include "lists/watchlist/WatchlistApi.h"

#include <QPointer>

WatchlistRepository::WatchlistRepository(WatchlistApi* api, QObject* parent) : QObject(parent), api_(api) {}

QFuture<bool> WatchlistRepository::isInWatchlist(qint64 contentId) const { return api_->isInWatchlist(contentId); }

QFuture<WatchlistToggleResult> WatchlistRepository::toggleWatchlist(qint64 contentId) {
    QPointer<WatchlistRepository> self(this);
    // Runs with this object as context, so on its own thread. A failed toggle skips it and leaves
    // cache and revision as they were.
    return api_->toggleWatchlist(contentId).then(this, [self](const WatchlistToggleResult& result) {
        if (self) self->invalidateWatchlist();
        return result;
    });
}

void WatchlistRepository::invalidateWatchlist() {
    cached_.reset();
    ++generation_;  // a fetch still in flight no longer matches and stores nothing
    ++revision_;
    Q_EMIT revisionChanged(revision_);
}

QFuture<void> WatchlistRepository::rateTitle(qint64 contentId, int score) const {
    return api_->rateTitle(contentId, score);
}

void WatchlistRepository::storeWatchlist(const nlohmann::json& list, quint64 generation) {
    // A fetch begun at generation 3 is dropped once an invalidation has made it 4.
    if (generation != generation_) return;
    cached_ = list;
}
