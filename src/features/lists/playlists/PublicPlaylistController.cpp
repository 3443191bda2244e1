/*
 * Fetches a public playlist whole and derives the shown list from it on the client. allItems_
 * keeps the fetched titles, and a new genre, rating or sort order filters them again without
 * another request. Turning a page touches just the pager.
 */
#include "features/lists/playlists/PublicPlaylistController.h"

#include "core/ClientPaging.h"
#include "core/Log.h"
#include "core/MediaSort.h"
#include "features/account/common/AsyncSteps.h"
#include "features/lists/playlists/PlaylistService.h"
#include "features/lists/watchlist/FilterAndSortCards.h"

#include <memory>
#include <QPointer>
#include <QPromise>

namespace lists {

// Loading starts at once, so deps.service must be set. The first changed() is emitted before
// anyone can connect; a new listener should read loading() instead.
PublicPlaylistController::PublicPlaylistController(qint64 playlistId, Dependencies deps, QObject* parent)
    : QObject(parent), deps_(deps), playlistId_(playlistId), sortLabel_(defaultSortLabel()),
      genre_(cardsort::kAllGenres) {
    loadPublicPlaylist();
}

// The future finishes after a failure too and carries no error. A failed load is logged and leaves
// allItems_ as it was.
QFuture<void> PublicPlaylistController::loadPublicPlaylist() {
    loading_ = true;
    Q_EMIT changed();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QPointer<PublicPlaylistController> self(this);
    // loading_ is cleared before the signal and the promise finishes after it, so listeners and
    // waiting code both see the final state. QPromise cannot be copied, hence the shared pointer
    // for the two callbacks.
    auto finish = [self, promise] {
        if (self) {
            self->loading_ = false;
            Q_EMIT self->changed();
        }
        promise->finish();
    };
    whenSettled(
        deps_.service->fetchPublicPlaylistItems(playlistId_), this,
        [self, finish](const QList<MediaCard>& cards) {
            if (self) {
                self->allItems_ = cards;
                self->applyPlaylistFilters();
            }
            finish();
        },
        [finish](const QString& error) {
            logLine(QStringLiteral("Error fetching full playlist: ") + error);
            finish();
        });
    return promise->future();
}

// Returns to the first page, since a shorter result may not have the current one. Callers emit
// changed() themselves.
void PublicPlaylistController::applyPlaylistFilters() {
    list_.setItems(filterAndSortCards(allItems_, genre_, minImdb_, sortLabel_));
    list_.firstPage();
}

void PublicPlaylistController::setPlaylistSort(const QString& label) {
    sortLabel_ = label;
    applyPlaylistFilters();
    Q_EMIT changed();
}

void PublicPlaylistController::setPlaylistFilter(const QString& genre, int minImdb) {
    genre_ = genre.isEmpty() ? cardsort::kAllGenres : genre;
    minImdb_ = minImdb;
    applyPlaylistFilters();
    Q_EMIT changed();
}

void PublicPlaylistController::goToFilteredListPage(int page) {
    list_.clampToPage(page);
    Q_EMIT changed();
}

QList<MediaCard> PublicPlaylistController::visiblePageItems() const { return list_.pageItems(); }

}  // namespace lists
