#pragma once

#include "features/lists/playlists/PlaylistApi.h"

namespace lists {

// Every playlist request of the client, forwarded to PlaylistApi unchanged:
// no caching, no login check, no error handling (callers check the session).
// The pages that change a playlist count their changes here, so that a page
// showing a copy knows to read it again.
class PlaylistService {
public:
    explicit PlaylistService(PlaylistApi* api) : api_(api) {}
    PlaylistApi* api() const { return api_; }

    // Raised by every title added or removed and every playlist deleted.
    int changes() const { return changes_; }
    void noteChange() { ++changes_; }

    QFuture<QList<UserPlaylist>> fetchUserPlaylists() const { return api_->fetchUserPlaylists(); }
    QFuture<void> createPlaylistRequest(const QString& name) const { return api_->createPlaylistRequest(name); }
    QFuture<void> addPlaylistItemRequest(qint64 contentId, qint64 playlistId) const {
        return api_->addPlaylistItemRequest(contentId, playlistId);
    }
    QFuture<void> removePlaylistItemRequest(qint64 contentId, qint64 playlistId) const {
        return api_->removePlaylistItemRequest(contentId, playlistId);
    }
    QFuture<void> deletePlaylistRequest(qint64 playlistId) const { return api_->deletePlaylistRequest(playlistId); }
    QFuture<QList<FollowedPlaylistSummary>> fetchFollowedPlaylists() const { return api_->fetchFollowedPlaylists(); }
    QFuture<QList<MediaCard>> fetchPublicPlaylistItems(qint64 playlistId) const {
        return api_->fetchPublicPlaylistItems(playlistId);
    }
    QFuture<QList<PublicPlaylistSummary>> fetchTitlePlaylists(qint64 contentId) const {
        return api_->fetchTitlePlaylists(contentId);
    }
    QFuture<QString> toggleFollowRequest(qint64 playlistId) const { return api_->toggleFollowRequest(playlistId); }

private:
    PlaylistApi* api_;
    int changes_ = 0;
};

}  // namespace lists
