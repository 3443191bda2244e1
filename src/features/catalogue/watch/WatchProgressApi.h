#pragma once

#include "core/ApiClient.h"

#include <QFuture>
#include <QList>
#include <QString>

namespace catalogue {

inline const QString kWatchProgressPath = QStringLiteral("/api/v2/api_watch_progress.php");

// One watched mark: a season and an episode (0 and 0 for a whole movie).
struct WatchedEpisode {
    qint64 season = 0;
    qint64 episode = 0;
    static WatchedEpisode fromJson(const nlohmann::json& object);
};

// "<season>_<episode>", as in 2_7.
QString watchedEpisodeKey(qint64 season, qint64 episode);

// The watched marks of a title.
class WatchProgressApi : public ApiClient {
public:
    using ApiClient::ApiClient;

    // GET ?action=get&content_id; ApiException "Watch progress request failed"
    // unless the answer is a success with an array (or null) `data`.
    QFuture<QList<WatchedEpisode>> fetchWatchProgress(qint64 contentId) const;
    // POST ?action=toggle_single with content_id, season, episode and state "1"/"0".
    QFuture<void> postToggleSingle(qint64 contentId, qint64 episode, qint64 season, bool state) const;
    // POST ?action=toggle_bulk with content_id, season, episodes as "[1,2,3]" and state.
    QFuture<void> postToggleBulk(qint64 contentId, const QList<qint64>& episodes, qint64 season, bool state) const;
    // The POST both toggles share: success when `status` is "success", else
    // ApiException "Request to <path with query> failed".
    QFuture<void> postWatchProgress(const QString& action, const FormData& form) const;
};

// The watch-status section's way to its requests; forwards to the API unchanged.
class WatchProgressService {
public:
    explicit WatchProgressService(WatchProgressApi* api) : api_(api) {}
    WatchProgressApi* api() const { return api_; }

    QFuture<QList<WatchedEpisode>> fetchWatchProgress(qint64 contentId) const {
        return api_->fetchWatchProgress(contentId);
    }
    QFuture<void> postToggleSingle(qint64 contentId, qint64 episode, qint64 season, bool state) const {
        return api_->postToggleSingle(contentId, episode, season, state);
    }
    QFuture<void> postToggleBulk(qint64 contentId, const QList<qint64>& episodes, qint64 season, bool state) const {
        return api_->postToggleBulk(contentId, episodes, season, state);
    }

private:
    WatchProgressApi* api_;
};

}  // namespace catalogue
