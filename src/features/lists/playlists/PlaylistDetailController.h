#pragma once

#include "core/MediaCard.h"

#include <functional>
#include <QFuture>
#include <QList>
#include <QObject>

namespace lists {

class PlaylistService;

// One own playlist's titles as My playlists handed them over, edited locally:
// the edit mode, removing a title and deleting the whole playlist.
class PlaylistDetailController : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        PlaylistService* service = nullptr;
    };
    PlaylistDetailController(qint64 playlistId, QList<MediaCard> items, std::function<void()> onDeleted,
                             Dependencies deps, QObject* parent = nullptr);

    qint64 playlistId() const { return playlistId_; }
    const QList<MediaCard>& items() const { return items_; }
    bool editing() const { return editing_; }

    void toggleEditMode();
    // On success every card of that id leaves the list; a failure is logged only.
    QFuture<void> removeFromPlaylist(qint64 contentId);
    // On success runs onDeleted; a failure is logged only.
    QFuture<void> deletePlaylist();
    // Reads the playlist's titles from the service again (after titles were added
    // elsewhere); the latest reload applies, a failure is logged and keeps the list.
    QFuture<void> reloadItems();
    // The service's change count, to tell whether a copy may be stale.
    int serviceChanges() const;

Q_SIGNALS:
    void changed();

private:
    Dependencies deps_;
    qint64 playlistId_;
    QList<MediaCard> items_;
    std::function<void()> onDeleted_;
    bool editing_ = false;
    int reloadSeq_ = 0;
};

}  // namespace lists
