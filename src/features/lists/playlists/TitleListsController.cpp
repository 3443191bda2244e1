/*
 * Loads the playlists that hold one title and switches following on them, reporting through both
 * the changed signal and the returned futures. The constructor starts the load. A toggle is
 * addressed by position in lists_, but is tracked by playlist id in toggling_ until its answer
 * arrives. The callbacks check a QPointer before they touch the controller, and they finish the
 * promise last.
 */
#include "features/lists/playlists/TitleListsController.h"

#include "core/Log.h"
#include "core/Session.h"
#include "features/account/common/AsyncSteps.h"
#include "features/lists/playlists/PlaylistService.h"
#include "features/lists/playlists/PlaylistTexts.h"

#include <memory>
#include <QPointer>
#include <QPromise>

namespace lists {

TitleListsController::TitleListsController(qint64 contentId, Dependencies deps, QObject* parent)
    : QObject(parent), deps_(std::move(deps)), contentId_(contentId) {
    // Has to be filled before loadTitleLists runs, because calling an empty std::function throws.
    if (!deps_.isLoggedIn) deps_.isLoggedIn = [] { return hasSessionToken(); };
    // When nobody is logged in this load ends inside the constructor, before a listener can
    // connect to changed, so a view must read loading() for its first state.
    loadTitleLists();
}

QFuture<void> TitleListsController::loadTitleLists() {
    // A QPromise can be moved but not copied, so the callbacks share one.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QPointer<TitleListsController> self(this);
    // Success, failure and the logged-out case all end here. Listeners hear of the new state
    // before the future finishes.
    auto finish = [self, promise] {
        if (self) {
            self->loading_ = false;
            Q_EMIT self->changed();
        }
        promise->finish();
    };
    if (!deps_.isLoggedIn()) {
        finish();
        return promise->future();
    }
    whenSettled(
        deps_.service->fetchTitlePlaylists(contentId_), this,
        [self, finish](const QList<PublicPlaylistSummary>& lists) {
            if (self) self->lists_ = lists;
            finish();
        },
        [finish](const QString& error) {
            // A failed load is only logged: lists_ keeps what it had and the future finishes
            // without an error.
            logLine(QStringLiteral("Error fetching user playlists feed: ") + error);
            finish();
        });
    return promise->future();
}

QFuture<bool> TitleListsController::toggleTitleListFollow(int index) {
    // A position outside the list changes no state and emits nothing.
    if (index < 0 || index >= lists_.size()) return QtFuture::makeReadyFuture(false);
    if (!deps_.isLoggedIn()) {
        status_ = DetailActionStatus::needsLogin;
        Q_EMIT changed();
        return QtFuture::makeReadyFuture(false);
    }
    const qint64 playlistId = lists_[index].playlistId;
    // Keyed by id because a position may mean another playlist after a reload.
    if (toggling_.contains(playlistId)) return QtFuture::makeReadyFuture(false);
    toggling_.insert(playlistId);
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QPointer<TitleListsController> self(this);
    auto fail = [self, promise, playlistId](const QString& error) {
        logLine(QStringLiteral("Error toggling follow: ") + error);
        if (self) {
            self->toggling_.remove(playlistId);
            self->status_ = DetailActionStatus::error;
            Q_EMIT self->changed();
        }
        promise->addResult(false);
        promise->finish();
    };
    whenSettled(
        deps_.service->toggleFollowRequest(playlistId), this,
        [self, promise, playlistId, fail](const QString& state) {
            // Any other text takes the same path as a failed request, so the id is released from
            // toggling_ there too.
            if (state != playlisttexts::kStateFollowed && state != playlisttexts::kStateUnfollowed)
                return fail(QStringLiteral("follow answer without a state"));
            if (!self) {
                promise->addResult(false);
                promise->finish();
                return;
            }
            self->toggling_.remove(playlistId);
            const bool followed = state == playlisttexts::kStateFollowed;
            // The list may have changed while the request ran: find the entry again by its id.
            QList<PublicPlaylistSummary> next = self->lists_;
            for (PublicPlaylistSummary& entry : next) {
                if (entry.playlistId != playlistId) continue;
                // With 5 followers and not followed, the answer "followed" gives 6; the same
                // answer on an entry already followed leaves its count alone. An unfollow at 0
                // would give -1, which qMax lifts to 0.
                qint64 count = entry.followersCount;
                if (followed && !entry.isFollowed) ++count;
                if (!followed && entry.isFollowed) --count;
                entry = entry.withFollowState(qMax<qint64>(0, count), followed);
            }
            // The list, lastFollowed_ and status_ are all set before changed goes out, since
            // listeners read them in their slots.
            self->lists_ = next;
            self->lastFollowed_ = followed;
            self->status_ = DetailActionStatus::success;
            Q_EMIT self->changed();
            promise->addResult(true);
            promise->finish();
        },
        fail);
    return promise->future();
}

}  // namespace lists
