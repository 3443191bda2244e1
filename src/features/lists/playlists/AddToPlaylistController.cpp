/*
 * Runs the title search and the add request behind one playlist's add page. A search emits
 * changed() once when its flags go up and again when its answer or error has been applied, so a
 * listener can redraw from the getters alone. Adding a title leaves that state untouched: success
 * goes to the service and the message callback, failure only to the log.
 */
#include "features/lists/playlists/AddToPlaylistController.h"

#include "core/ApiException.h"
#include "core/Log.h"
#include "features/account/common/AsyncSteps.h"
#include "features/lists/playlists/PlaylistService.h"
#include "features/lists/playlists/PlaylistTexts.h"

#include <memory>
#include <QPointer>
#include <QPromise>

namespace lists {

AddToPlaylistController::AddToPlaylistController(qint64 playlistId, std::function<void(const QString&)> onMessage,
                                                 Dependencies deps, QObject* parent)
    : QObject(parent), deps_(std::move(deps)), playlistId_(playlistId), onMessage_(std::move(onMessage)) {}

QFuture<void> AddToPlaylistController::searchTitlesForPlaylist(const QString& query) {
    // Returns before any flag changes, so a blank query leaves the shown results, and a search
    // still running, as they are.
    if (query.trimmed().isEmpty()) return QtFuture::makeReadyFuture();
    searching_ = true;
    searchError_ = false;
    hasSearched_ = true;
    Q_EMIT changed();
    // An unset search function becomes a failed future, so it takes the same error path as a
    // failed request.
    QFuture<QList<MediaCard>> search = deps_.search
        ? deps_.search(query)
        : QtFuture::makeExceptionalFuture<QList<MediaCard>>(ApiException(QStringLiteral("No search")));
    // An answer to a search the user has since replaced is dropped.
    return searches_.run(
        this, search,
        [this](const QList<MediaCard>& cards) {
            results_ = cards;
            searching_ = false;
            Q_EMIT changed();
        },
        [this](const QString& error) {
            logLine(QStringLiteral("Search error: ") + error);
            searching_ = false;
            // results_ still holds the cards of the last good search here, so readers must test
            // this flag before the results.
            searchError_ = true;
            Q_EMIT changed();
        });
}

QFuture<void> AddToPlaylistController::addToPlaylist(qint64 contentId) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QPointer<AddToPlaylistController> self(this);
    // Both outcomes finish the promise without an exception: the returned future tells when the
    // request is over, not whether the title was added.
    whenSettled(
        deps_.service->addPlaylistItemRequest(contentId, playlistId_), this,
        [self, promise] {
            if (self) self->deps_.service->noteChange();
            if (self && self->onMessage_) self->onMessage_(playlisttexts::kAdded);
            promise->finish();
        },
        [promise](const QString& error) {
            logLine(QStringLiteral("Add to playlist error: ") + error);
            promise->finish();
        });
    return promise->future();
}

}  // namespace lists
