/*
 * Sends the playlist requests and turns the answers into typed values. Reads pass the action as a
 * query parameter through apiGetChecked and convert the data member with dataList. Writes go
 * through postPlaylistForm with the action in the path, and drop the answer except for the follow
 * toggle, which reads its state. Methods that take a playlist id ask refuseNoPlaylist first.
 * Failures, that refusal included, reach the caller as an exception inside the returned future.
 */
#include "features/lists/playlists/PlaylistApi.h"

#include "core/ApiException.h"
#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

namespace lists {

using nlohmann::json;

namespace {
// Converts each element of data with read, in the order received. A null data gives an empty list.
// If read throws on one element, the whole list is lost, with no partial result.
template <typename T, typename Read>
QList<T> dataList(const json& body, Read read) {
    const json& data = jsonMember(body, "data");
    QList<T> out;
    if (data.is_null()) return out;
    if (!data.is_array()) throwMalformed(QStringLiteral("data is not a list"));
    out.reserve(qsizetype(data.size()));
    for (const json& element : data) out.append(read(element));
    return out;
}

// Gives the base followed by, for example, "?action=create". The base must not hold a query yet,
// and the action is not escaped, so it has to be a plain word.
QString actionPath(const QString& base, const char* action) {
    return base + QStringLiteral("?action=") + QLatin1String(action);
}

// A playlist id of 0 (or below) names no playlist: nothing is sent for it.
template <typename T>
std::optional<QFuture<T>> refuseNoPlaylist(qint64 playlistId) {
    // An empty optional means go on. For 0 the caller gets a finished future holding the
    // exception, so it handles this like a failed request.
    if (playlistId > 0) return std::nullopt;
    return QtFuture::makeExceptionalFuture<T>(ApiException(QStringLiteral("No playlist id")));
}
}  // namespace

QFuture<json> postPlaylistForm(const ApiClient& api, const QString& path, const FormData& fields) {
    FormData form;
    for (const auto& field : fields.fields) form.add(field.first, field.second.toString());
    // The path is copied into the continuation, which may run after this function has returned.
    return api.apiPost(path, form).then([path](const ApiResponse& r) {
        const json* body = r.map();
        // The null test has to come first, because the envelope check dereferences body.
        if (!body || !isSuccessEnvelope(*body))
            throw ApiException(QStringLiteral("Request to ") + path + QStringLiteral(" failed"));
        // Returns a copy, since body points into a response that the continuation does not keep.
        return *body;
    });
}

QFuture<QList<UserPlaylist>> PlaylistApi::fetchUserPlaylists() const {
    return apiGetChecked(kPlaylistsPath, {{QStringLiteral("action"), QStringLiteral("get_all")}})
        .then([](const json& body) { return dataList<UserPlaylist>(body, &UserPlaylist::fromJson); });
}

QFuture<void> PlaylistApi::createPlaylistRequest(const QString& name) const {
    // The name goes out as given, without trimming or a check here. The empty continuation turns
    // the JSON future into a void one; a failure skips it and still reaches the caller.
    return postPlaylistForm(*this, actionPath(kPlaylistsPath, "create"), FormData{{{QStringLiteral("name"), name}}})
        .then([](const json&) {});
}

// The content id comes first and the playlist id second. Both are qint64, so swapped arguments
// would compile unnoticed.
QFuture<void> PlaylistApi::addPlaylistItemRequest(qint64 contentId, qint64 playlistId) const {
    if (auto refused = refuseNoPlaylist<void>(playlistId)) return *refused;
    FormData form;
    form.add(QStringLiteral("playlist_id"), QString::number(playlistId))
        .add(QStringLiteral("content_id"), QString::number(contentId));
    return postPlaylistForm(*this, actionPath(kPlaylistsPath, "add_item"), form).then([](const json&) {});
}

// Takes its ids in the same order as addPlaylistItemRequest and differs from it in the action
// alone.
QFuture<void> PlaylistApi::removePlaylistItemRequest(qint64 contentId, qint64 playlistId) const {
    if (auto refused = refuseNoPlaylist<void>(playlistId)) return *refused;
    FormData form;
    form.add(QStringLiteral("playlist_id"), QString::number(playlistId))
        .add(QStringLiteral("content_id"), QString::number(contentId));
    return postPlaylistForm(*this, actionPath(kPlaylistsPath, "remove_item"), form).then([](const json&) {});
}

QFuture<void> PlaylistApi::deletePlaylistRequest(qint64 playlistId) const {
    if (auto refused = refuseNoPlaylist<void>(playlistId)) return *refused;
    return postPlaylistForm(*this, actionPath(kPlaylistsPath, "delete_playlist"),
                            FormData{{{QStringLiteral("playlist_id"), QString::number(playlistId)}}})
        .then([](const json&) {});
}

QFuture<QList<FollowedPlaylistSummary>> PlaylistApi::fetchFollowedPlaylists() const {
    return apiGetChecked(kPlaylistsFeedPath, {{QStringLiteral("action"), QStringLiteral("get_followed_playlists")}})
        .then([](const json& body) {
            return dataList<FollowedPlaylistSummary>(body, &FollowedPlaylistSummary::fromJson);
        });
}

QFuture<QList<MediaCard>> PlaylistApi::fetchPublicPlaylistItems(qint64 playlistId) const {
    if (auto refused = refuseNoPlaylist<QList<MediaCard>>(playlistId)) return *refused;
    return apiGetChecked(kPlaylistsFeedPath,
                         {{QStringLiteral("action"), QStringLiteral("get_full_playlist")},
                          {QStringLiteral("playlist_id"), playlistId}})
        .then([](const json& body) { return dataList<MediaCard>(body, &mediaCardFromJson); });
}

// The id names a title and not a playlist, so refuseNoPlaylist does not apply.
QFuture<QList<PublicPlaylistSummary>> PlaylistApi::fetchTitlePlaylists(qint64 contentId) const {
    return apiGetChecked(kPlaylistsFeedPath,
                         {{QStringLiteral("action"), QStringLiteral("get_for_content")},
                          {QStringLiteral("content_id"), contentId}})
        .then([](const json& body) { return dataList<PublicPlaylistSummary>(body, &PublicPlaylistSummary::fromJson); });
}

QFuture<QString> PlaylistApi::toggleFollowRequest(qint64 playlistId) const {
    if (auto refused = refuseNoPlaylist<QString>(playlistId)) return *refused;
    // The request does not say which state is wanted, so the caller learns the outcome from the
    // answer.
    return postPlaylistForm(*this, actionPath(kPlaylistsFeedPath, "toggle_follow"),
                            FormData{{{QStringLiteral("playlist_id"), QString::number(playlistId)}}})
        .then([](const json& body) { return jsonText(jsonMember(body, "state")); });
}

}  // namespace lists
