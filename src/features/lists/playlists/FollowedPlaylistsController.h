#pragma once

#include "core/ClientPaging.h"
#include "core/LatestRequest.h"
#include "features/lists/playlists/FollowedPlaylistSummary.h"

#include <functional>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>

namespace lists {

class PlaylistService;

// The playlists the user follows, five to a page, and unfollowing one.
class FollowedPlaylistsController : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 5;
    struct Dependencies {
        PlaylistService* service = nullptr;
        std::function<bool()> isLoggedIn;  // empty: the held session
    };
    FollowedPlaylistsController(std::function<void(const QString&)> onMessage, Dependencies deps,
                                QObject* parent = nullptr);

    const QList<FollowedPlaylistSummary>& followed() const { return list_.items(); }
    bool loading() const { return loading_; }
    // The latest load failed: the list held is not the user's.
    bool error() const { return error_; }
    int page() const { return list_.page(); }
    int totalPages() const { return list_.totalPages(); }
    QList<FollowedPlaylistSummary> followedPageItems() const;
    bool isToggling(qint64 playlistId) const { return toggling_.contains(playlistId); }

    QFuture<void> loadFollowedPlaylists();
    // A second tap on the same playlist while its request runs is ignored.
    QFuture<void> unfollowPlaylist(qint64 playlistId);
    // Kept within 1..totalPages().
    void goToListPage(int page);

Q_SIGNALS:
    void changed();

private:
    Dependencies deps_;
    std::function<void(const QString&)> onMessage_;
    bool loading_ = true;
    bool error_ = false;
    ClientPager<FollowedPlaylistSummary> list_{kPageSize};
    LatestRequest loads_;
    QSet<qint64> toggling_;
};

}  // namespace lists
