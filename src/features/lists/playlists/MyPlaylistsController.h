#pragma once

#include "core/LatestRequest.h"
#include "features/lists/playlists/UserPlaylist.h"

#include <functional>
#include <QFuture>
#include <QList>
#include <QObject>

namespace lists {

class PlaylistService;

// The user's own playlists, five to a page, narrowed by a search on their
// names on the client, and creating a new one.
class MyPlaylistsController : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 5;
    struct Dependencies {
        PlaylistService* service = nullptr;
        std::function<bool()> isLoggedIn;  // empty: the held session
    };
    explicit MyPlaylistsController(Dependencies deps, QObject* parent = nullptr);

    const QList<UserPlaylist>& playlists() const { return playlists_; }
    bool loading() const { return loading_; }
    // The latest load failed: the list held is not the user's.
    bool error() const { return error_; }
    bool searchOpen() const { return searchOpen_; }
    const QString& query() const { return query_; }
    int page() const { return page_; }

    // Later reloads show no spinner; a failed one keeps the list.
    QFuture<void> loadMyPlaylists();
    // A load after a failure, showing the loading state again.
    QFuture<void> retryMyPlaylists();
    QList<UserPlaylist> visiblePlaylists() const;
    int myPlaylistsPageCount() const;
    QList<UserPlaylist> myPlaylistsPageItems() const;
    void openPlaylistSearch();
    void setPlaylistQuery(const QString& text);
    void closePlaylistSearch();
    // Kept within 1..myPlaylistsPageCount().
    void goToMyPlaylistsPage(int page);
    // False for a name of blanks, a signed-out user or a failed request.
    QFuture<bool> createPlaylist(const QString& name);

Q_SIGNALS:
    void changed();

private:
    Dependencies deps_;
    QList<UserPlaylist> playlists_;
    bool loading_ = true;
    bool error_ = false;
    bool searchOpen_ = false;
    QString query_;
    int page_ = 1;
    LatestRequest loads_;
};

}  // namespace lists
