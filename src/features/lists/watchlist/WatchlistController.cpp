/*
 * Keeps the watchlist in two forms: the full answer of the last successful load, and the filtered
 * and sorted list that the pager cuts into pages. A load replaces the first and derives the second
 * from it, while a change of sort or filter only derives again, without a request. Each path ends
 * in changed(), on which a view reads the state anew.
 */
#include "features/lists/watchlist/WatchlistController.h"

#include "core/ClientPaging.h"
#include "core/Log.h"
#include "core/MediaSort.h"
#include "core/Session.h"
#include "core/WatchlistRepository.h"
#include "features/account/common/AsyncSteps.h"
#include "features/lists/watchlist/FilterAndSortCards.h"

#include <memory>
#include <QPromise>

namespace lists {

WatchlistController::WatchlistController(Dependencies deps, QObject* parent)
    : QObject(parent), deps_(std::move(deps)), sortLabel_(defaultSortLabel()), genre_(cardsort::kAllGenres) {
    if (!deps_.isLoggedIn) deps_.isLoggedIn = [] { return hasSessionToken(); };
    // The pager reads this value through its lambda, so it is raised to at least 1 before any
    // items arrive.
    if (deps_.pageSize < 1) deps_.pageSize = 1;
    connect(deps_.repository, &WatchlistRepository::revisionChanged, this, [this] { loadWatchlist(); });
    // Signals sent during construction reach no listener, so an owner has to read the state once
    // after connecting.
    loadWatchlist();
}

WatchlistController::~WatchlistController() = default;

QFuture<void> WatchlistController::loadWatchlist() {
    loading_ = true;
    error_ = false;
    Q_EMIT changed();
    auto fail = [this] {
        loading_ = false;
        error_ = true;
        Q_EMIT changed();
    };
    // A missing login is reported through the same error flag as a failed request; a view has to
    // check the session to tell them apart.
    if (!deps_.isLoggedIn()) {
        loads_.drop();
        fail();
        return QtFuture::makeReadyFuture();
    }
    return loads_.run(
        this, deps_.repository->getWatchlist(),
        [this](const QList<MediaCard>& cards) {
            allItems_ = cards;
            // The filtered list is ready before loading_ falls and changed() goes out, so
            // listeners do not draw the old one.
            applyWatchlistFilters();
            loading_ = false;
            Q_EMIT changed();
        },
        [fail](const QString& error) {
            logLine(QStringLiteral("Error fetching watchlist: ") + error);
            fail();
        });
}

void WatchlistController::applyWatchlistFilters() {
    list_.setItems(filterAndSortCards(allItems_, genre_, minImdb_, sortLabel_));
    // A page number from the former list may not exist in the new one.
    list_.firstPage();
}

void WatchlistController::setWatchlistSort(const QString& label) {
    sortLabel_ = label;
    applyWatchlistFilters();
    Q_EMIT changed();
}

void WatchlistController::setWatchlistFilter(const QString& genre, int minImdb) {
    genre_ = genre.isEmpty() ? cardsort::kAllGenres : genre;
    minImdb_ = minImdb;
    applyWatchlistFilters();
    Q_EMIT changed();
}

void WatchlistController::goToFilteredListPage(int page) {
    list_.clampToPage(page);
    Q_EMIT changed();
}

QList<MediaCard> WatchlistController::watchlistPageItems() const { return list_.pageItems(); }

}  // namespace lists
