/*
 * Keeps the followed playlists in a client-side pager and changes them in two ways: a load
 * replaces the whole list, and an unfollow the server confirms removes one entry. After either,
 * the current page is clamped to the pages that remain before changed() is emitted. Loads go
 * through one LatestRequest, while unfollows are tracked by playlist id, so different playlists
 * can be unfollowed at the same time.
 */
#include "features/lists/playlists/FollowedPlaylistsController.h"

#include "core/ClientPaging.h"
#include "core/Log.h"
#include "core/Session.h"
#include "features/account/common/AsyncSteps.h"
#include "features/lists/playlists/PlaylistService.h"
#include "features/lists/playlists/PlaylistTexts.h"

#include <memory>
#include <QPointer>
#include <QPromise>

namespace lists {

FollowedPlaylistsController::FollowedPlaylistsController(std::function<void(const QString&)> onMessage,
                                                         Dependencies deps, QObject* parent)
    : QObject(parent), deps_(std::move(deps)), onMessage_(std::move(onMessage)) {
    // Must come before the first load, which calls isLoggedIn without a check; calling an empty
    // std::function throws.
    if (!deps_.isLoggedIn) deps_.isLoggedIn = [] { return hasSessionToken(); };
    // The signals emitted during construction reach no listener, so an owner has to read the state
    // once after connecting.
    loadFollowedPlaylists();
}

QFuture<void> FollowedPlaylistsController::loadFollowedPlaylists() {
    loading_ = true;
    Q_EMIT changed();
    auto finish = [this] {
        loading_ = false;
        list_.clampToPage(list_.page());
        Q_EMIT changed();
    };
    if (!deps_.isLoggedIn()) {
        // Without a session an earlier request may still be running; dropping it keeps its late
        // answer from being applied.
        loads_.drop();
        finish();
        return QtFuture::makeReadyFuture();
    }
    return loads_.run(
        this, deps_.service->fetchFollowedPlaylists(),
        [this, finish](const QList<FollowedPlaylistSummary>& list) {
            list_.setItems(list);
            error_ = false;
            finish();
        },
        [this, finish](const QString& error) {
            logLine(QStringLiteral("Error fetching followed playlists: ") + error);
            // The list is left as it was, so error_ is what marks it as not freshly loaded.
            error_ = true;
            finish();
        });
}

QFuture<void> FollowedPlaylistsController::unfollowPlaylist(qint64 playlistId) {
    if (!deps_.isLoggedIn()) {
        if (onMessage_) onMessage_(playlisttexts::kLoginFirst);
        return QtFuture::makeReadyFuture();
    }
    if (toggling_.contains(playlistId)) return QtFuture::makeReadyFuture();
    // The id has to leave the set on success and on failure alike, or this playlist could not be
    // unfollowed again.
    toggling_.insert(playlistId);
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QPointer<FollowedPlaylistsController> self(this);
    whenSettled(
        deps_.service->toggleFollowRequest(playlistId), this,
        [self, promise, playlistId](const QString& state) {
            if (self) {
                self->toggling_.remove(playlistId);
                // The request is a toggle, so the returned state decides: with any other state the
                // card stays and no message is shown.
                if (state == playlisttexts::kStateUnfollowed) {
                    // With six playlists, page 2 holds one card; removing it leaves five, which is
                    // one page, and the clamp below moves page 2 to page 1.
                    self->list_.removeIf(
                        [playlistId](const FollowedPlaylistSummary& s) { return s.playlistId == playlistId; });
                    // The last card of the last page gone: that page no longer exists.
                    self->list_.clampToPage(self->list_.page());
                    Q_EMIT self->changed();
                    if (self->onMessage_) self->onMessage_(playlisttexts::kUnfollowed);
                }
            }
            promise->finish();
        },
        [self, promise, playlistId](const QString& error) {
            if (self) self->toggling_.remove(playlistId);
            logLine(QStringLiteral("Error unfollowing playlist: ") + error);
            promise->finish();
        });
    return promise->future();
}

QList<FollowedPlaylistSummary> FollowedPlaylistsController::followedPageItems() const { return list_.pageItems(); }

void FollowedPlaylistsController::goToListPage(int page) {
    list_.clampToPage(page);
    Q_EMIT changed();
}

}  // namespace lists
