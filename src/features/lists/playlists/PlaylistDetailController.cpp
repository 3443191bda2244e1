/*
 * Holds one playlist's titles and changes them only after the service has accepted the request.
 * Each request is wrapped in a promise that is finished on success and on failure alike, so the
 * returned future tells that the call has settled, not that it worked. Successful edits call
 * noteChange on the service, and the playlists screen compares the service's change count to
 * decide on a reload.
 */
#include "features/lists/playlists/PlaylistDetailController.h"

#include "core/Log.h"
#include "features/account/common/AsyncSteps.h"
#include "features/lists/playlists/PlaylistService.h"

#include <memory>
#include <QPointer>
#include <QPromise>

namespace lists {

// The service is used without a null check, so it must be set and outlive this controller.
PlaylistDetailController::PlaylistDetailController(qint64 playlistId, QList<MediaCard> items,
                                                   std::function<void()> onDeleted, Dependencies deps, QObject* parent)
    : QObject(parent), deps_(deps), playlistId_(playlistId), items_(std::move(items)),
      onDeleted_(std::move(onDeleted)) {}

void PlaylistDetailController::toggleEditMode() {
    editing_ = !editing_;
    Q_EMIT changed();
}

QFuture<void> PlaylistDetailController::removeFromPlaylist(qint64 contentId) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QPointer<PlaylistDetailController> self(this);
    whenSettled(
        deps_.service->removePlaylistItemRequest(contentId, playlistId_), this,
        [self, promise, contentId] {
            if (self) {
                self->deps_.service->noteChange();
                // Removing 5 from the ids 5, 8, 5 leaves just 8.
                self->items_.removeIf([contentId](const MediaCard& c) { return c.id == contentId; });
                Q_EMIT self->changed();
            }
            promise->finish();
        },
        [promise](const QString& error) {
            logLine(QStringLiteral("Error removing movie: ") + error);
            promise->finish();
        });
    return promise->future();
}

QFuture<void> PlaylistDetailController::deletePlaylist() {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QPointer<PlaylistDetailController> self(this);
    whenSettled(
        deps_.service->deletePlaylistRequest(playlistId_), this,
        [self, promise] {
            if (self) self->deps_.service->noteChange();
            if (self && self->onDeleted_) {
                // The callback may destroy this controller and onDeleted_ with it, so a local copy
                // is run.
                auto onDeleted = self->onDeleted_;
                onDeleted();
            }
            promise->finish();
        },
        [promise](const QString& error) {
            logLine(QStringLiteral("Error deleting playlist: ") + error);
            promise->finish();
        });
    return promise->future();
}

int PlaylistDetailController::serviceChanges() const { return deps_.service->changes(); }

QFuture<void> PlaylistDetailController::reloadItems() {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // With reloads 1 and 2 under way, a late answer to 1 no longer matches and is dropped, though
    // its future still finishes.
    const int seq = ++reloadSeq_;
    QPointer<PlaylistDetailController> self(this);
    whenSettled(
        deps_.service->fetchUserPlaylists(), this,
        [self, promise, seq](const QList<UserPlaylist>& playlists) {
            if (self && seq == self->reloadSeq_) {
                // If the answer lacks this playlist, the held titles stay.
                for (const UserPlaylist& p : playlists)
                    if (p.id == self->playlistId_) self->items_ = p.items;
                Q_EMIT self->changed();
            }
            promise->finish();
        },
        [promise](const QString& error) {
            logLine(QStringLiteral("Error fetching playlists: ") + error);
            promise->finish();
        });
    return promise->future();
}

}  // namespace lists
