#pragma once

#include "core/LatestRequest.h"
#include "features/lists/playlists/FollowedPlaylistSummary.h"

#include <functional>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>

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

    const QList<FollowedPlaylistSummary>& followed() const { return followed_; }
    bool loading() const { return loading_; }
    // The latest load failed: the list held is not the user's.
    bool failed() const { return failed_; }
    int page() const { return page_; }
    int pageCount() const;
    QList<FollowedPlaylistSummary> followedPageItems() const;
    bool isToggling(qint64 playlistId) const { return toggling_.contains(playlistId); }

    QFuture<void> loadFollowedPlaylists();
    // A second tap on the same playlist while its request runs is ignored.
    QFuture<void> unfollowPlaylist(qint64 playlistId);
    // Kept within 1..pageCount().
    void goToListPage(int page);

Q_SIGNALS:
    void changed();

private:
    Dependencies deps_;
    std::function<void(const QString&)> onMessage_;
    QList<FollowedPlaylistSummary> followed_;
    bool loading_ = true;
    bool failed_ = false;
    int page_ = 1;
    LatestRequest loads_;
    QSet<qint64> toggling_;
};
