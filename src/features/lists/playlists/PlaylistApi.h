#pragma once

#include "core/ApiClient.h"
#include "core/MediaCard.h"
#include "features/lists/playlists/FollowedPlaylistSummary.h"
#include "features/lists/playlists/PublicPlaylistSummary.h"
#include "features/lists/playlists/UserPlaylist.h"

#include <QFuture>
#include <QList>

namespace lists {

inline const QString kPlaylistsPath = QStringLiteral("/api/v2/api_playlists.php");
inline const QString kPlaylistsFeedPath = QStringLiteral("/api/v2/api_user_playlists_feed.php");

// Posts `fields` as a multipart form (every field a text) to `path` and answers
// the whole answer object when its status is "success"; otherwise throws
// ApiException "Request to <path> failed" (the path with its action query).
QFuture<nlohmann::json> postPlaylistForm(const ApiClient& api, const QString& path, const FormData& fields);

// The own playlists (api_playlists) and the followed and public playlists
// (api_user_playlists_feed). GETs are checked ("Request to <path> failed");
// a present `data` that is not a list, or an element of the wrong kind, fails
// the call. An operation on a playlist id below 1 sends nothing and fails.
class PlaylistApi : public ApiClient {
public:
    using ApiClient::ApiClient;

    QFuture<QList<UserPlaylist>> fetchUserPlaylists() const;
    QFuture<void> createPlaylistRequest(const QString& name) const;
    QFuture<void> addPlaylistItemRequest(qint64 contentId, qint64 playlistId) const;
    QFuture<void> removePlaylistItemRequest(qint64 contentId, qint64 playlistId) const;
    QFuture<void> deletePlaylistRequest(qint64 playlistId) const;
    QFuture<QList<FollowedPlaylistSummary>> fetchFollowedPlaylists() const;
    QFuture<QList<MediaCard>> fetchPublicPlaylistItems(qint64 playlistId) const;
    QFuture<QList<PublicPlaylistSummary>> fetchTitlePlaylists(qint64 contentId) const;
    // The answer's `state` as text ("followed", "unfollowed"), "" when it has none.
    QFuture<QString> toggleFollowRequest(qint64 playlistId) const;
};

}  // namespace lists
