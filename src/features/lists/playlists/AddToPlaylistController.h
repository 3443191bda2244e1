#pragma once

#include "core/LatestRequest.h"
#include "core/MediaCard.h"

#include <functional>
#include <QFuture>
#include <QList>
#include <QObject>

namespace lists {

class PlaylistService;

// The add page of one playlist: a catalogue search whose result cards each add
// their title to the playlist. Searches are numbered: only the latest one
// applies its answer.
class AddToPlaylistController : public QObject {
    Q_OBJECT
public:
    using Search = std::function<QFuture<QList<MediaCard>>(const QString& query)>;
    struct Dependencies {
        PlaylistService* service = nullptr;
        Search search;  // the catalogue's title search
    };
    AddToPlaylistController(qint64 playlistId, std::function<void(const QString&)> onMessage, Dependencies deps,
                            QObject* parent = nullptr);

    qint64 playlistId() const { return playlistId_; }
    const QList<MediaCard>& results() const { return results_; }
    bool searching() const { return searching_; }
    bool searchError() const { return searchError_; }
    bool hasSearched() const { return hasSearched_; }

    // Nothing for a query of blanks; the query itself is sent as typed.
    QFuture<void> searchTitlesForPlaylist(const QString& query);
    QFuture<void> addToPlaylist(qint64 contentId);

Q_SIGNALS:
    void changed();

private:
    Dependencies deps_;
    qint64 playlistId_;
    std::function<void(const QString&)> onMessage_;
    QList<MediaCard> results_;
    bool searching_ = false;
    bool searchError_ = false;
    bool hasSearched_ = false;
    LatestRequest searches_;
};

}  // namespace lists
