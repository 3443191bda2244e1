/*
 * Holds the user's playlists together with a name filter and a page number, and works out the
 * visible list, the page count and the page's items from them on each call. Nothing derived is
 * stored, so whatever changes the list or the filter only has to put page_ back in range and emit
 * changed(). Creating a playlist sends the request and then reloads the whole list instead of
 * inserting an entry locally.
 */
#include "features/lists/playlists/MyPlaylistsController.h"

#include "core/ClientPaging.h"
#include "core/Log.h"
#include "core/Session.h"
#include "features/account/common/AsyncSteps.h"
#include "features/lists/playlists/PlaylistService.h"

#include <memory>
#include <QPointer>
#include <QPromise>

namespace lists {

MyPlaylistsController::MyPlaylistsController(Dependencies deps, QObject* parent)
    : QObject(parent), deps_(std::move(deps)) {
    // The load below calls this function straight away, so the default has to be in place first.
    if (!deps_.isLoggedIn) deps_.isLoggedIn = [] { return hasSessionToken(); };
    loadMyPlaylists();
}

// Leaves loading_ alone at the start, so a reload after creating a playlist does not announce a
// loading state; retryMyPlaylists() raises it first.
QFuture<void> MyPlaylistsController::loadMyPlaylists() {
    auto finish = [this] {
        loading_ = false;
        // A reload with fewer playlists must not leave the page past the end.
        page_ = qBound(1, page_, myPlaylistsPageCount());
        Q_EMIT changed();
    };
    if (!deps_.isLoggedIn()) {
        loads_.drop();
        finish();
        return QtFuture::makeReadyFuture();
    }
    return loads_.run(
        this, deps_.service->fetchUserPlaylists(),
        [this, finish](const QList<UserPlaylist>& list) {
            playlists_ = list;
            error_ = false;
            finish();
        },
        [this, finish](const QString& error) {
            logLine(QStringLiteral("Error fetching playlists: ") + error);
            // The playlists from the last good load are kept.
            error_ = true;
            finish();
        });
}

QFuture<void> MyPlaylistsController::retryMyPlaylists() {
    loading_ = true;
    // Cleared before the signal, so listeners see a load in progress and not the old failure.
    error_ = false;
    Q_EMIT changed();
    return loadMyPlaylists();
}

// Matches any part of the name regardless of case: "act" finds "Best ACTION". The query is not
// trimmed, so a typed space has to match as well.
QList<UserPlaylist> MyPlaylistsController::visiblePlaylists() const {
    if (query_.isEmpty()) return playlists_;
    const QString q = query_.toLower();
    QList<UserPlaylist> out;
    for (const UserPlaylist& p : playlists_)
        if (p.name.toLower().contains(q)) out.append(p);
    return out;
}

// Counts the filtered list, so the number of pages shrinks as the query narrows.
int MyPlaylistsController::myPlaylistsPageCount() const { return pageCountFor(visiblePlaylists().size(), kPageSize); }

QList<UserPlaylist> MyPlaylistsController::myPlaylistsPageItems() const {
    return pageSlice(visiblePlaylists(), page_, kPageSize);
}

void MyPlaylistsController::openPlaylistSearch() {
    searchOpen_ = true;
    Q_EMIT changed();
}

void MyPlaylistsController::setPlaylistQuery(const QString& text) {
    query_ = text;
    // The old page may not exist under the new filter: page 3 of the full list means nothing when
    // only two names match.
    page_ = 1;
    Q_EMIT changed();
}

void MyPlaylistsController::closePlaylistSearch() {
    searchOpen_ = false;
    query_.clear();
    page_ = 1;
    Q_EMIT changed();
}

void MyPlaylistsController::goToMyPlaylistsPage(int page) {
    // qBound needs an upper limit no smaller than 1, so this relies on the page count being at
    // least 1 even when nothing matches.
    page_ = qBound(1, page, myPlaylistsPageCount());
    Q_EMIT changed();
}

QFuture<bool> MyPlaylistsController::createPlaylist(const QString& name) {
    const QString trimmed = name.trimmed();
    // A blank name or a missing session gives false at once, with no request sent.
    if (trimmed.isEmpty() || !deps_.isLoggedIn()) return QtFuture::makeReadyFuture(false);
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QPointer<MyPlaylistsController> self(this);
    whenSettled(
        deps_.service->createPlaylistRequest(trimmed), this,
        [self, promise] {
            // The server has already accepted the playlist, so the answer is true even though no
            // controller is left to reload.
            if (!self) {
                promise->addResult(true);
                promise->finish();
                return;
            }
            // The caller hears back only after the reload has settled, so a successful one has the
            // new playlist in the list by then. A failed reload still gives true, because the
            // result speaks of the creation alone.
            whenSettled(
                self->loadMyPlaylists(), self.data(),
                [promise] {
                    promise->addResult(true);
                    promise->finish();
                },
                [promise](const QString&) {
                    promise->addResult(true);
                    promise->finish();
                });
        },
        [promise](const QString& error) {
            logLine(QStringLiteral("Error creating playlist: ") + error);
            promise->addResult(false);
            promise->finish();
        });
    return promise->future();
}

}  // namespace lists
