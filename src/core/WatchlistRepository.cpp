#include "core/WatchlistRepository.h"

#include "core/Session.h"
#include "core/WatchlistApi.h"

#include <QPointer>

WatchlistRepository::WatchlistRepository(WatchlistApi* api, QObject* parent) : QObject(parent), api_(api) {
    // A login or a logout: the list of the previous session must not be shown to the new one.
    connect(&SessionRevision::instance(), &SessionRevision::changed, this, [this] { invalidateWatchlist(); });
}

QFuture<QList<MediaCard>> WatchlistRepository::getWatchlist() {
    if (cached_) return QtFuture::makeReadyFuture(*cached_);
    if (inFlight_) return *inFlight_;
    const quint64 generation = generation_;
    QPointer<WatchlistRepository> self(this);
    QFuture<QList<MediaCard>> fetch =
        api_->fetchWatchlist().then(this, [self, generation](QFuture<QList<MediaCard>> f) {
            // Only a fetch of the current generation touches the slots.
            const bool current = self && self->generation_ == generation;
            try {
                QList<MediaCard> list = f.result();
                if (current) {
                    self->cached_ = list;
                    self->inFlight_.reset();
                }
                return list;
            } catch (...) {
                if (current) self->inFlight_.reset();
                throw;
            }
        });
    inFlight_ = fetch;
    return fetch;
}

void WatchlistRepository::clearWatchlistCache() {
    cached_.reset();
    inFlight_.reset();
    ++generation_;  // a fetch still in flight no longer matches and stores nothing
}

QFuture<bool> WatchlistRepository::isInWatchlist(qint64 contentId) const { return api_->isInWatchlist(contentId); }

QFuture<WatchlistToggleResult> WatchlistRepository::toggleWatchlist(qint64 contentId) {
    QPointer<WatchlistRepository> self(this);
    return api_->toggleWatchlist(contentId).then(this, [self](const WatchlistToggleResult& result) {
        if (self) self->invalidateWatchlist();
        return result;
    });
}

void WatchlistRepository::invalidateWatchlist() {
    clearWatchlistCache();
    ++revision_;
    Q_EMIT revisionChanged(revision_);
}

QFuture<void> WatchlistRepository::rateTitle(qint64 contentId, int score) const {
    return api_->rateTitle(contentId, score);
}
