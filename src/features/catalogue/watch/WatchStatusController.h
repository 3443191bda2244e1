#pragma once

#include "core/ContentRef.h"

#include <optional>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>

class AccountStatusService;

namespace catalogue {

class WatchProgressService;

// The watched marks of one title: a movie's single mark, or the seasons and
// episodes its links offer. Toggles show at once and are undone when their
// request fails.
class WatchStatusController : public QObject {
    Q_OBJECT
public:
    // Collects the seasons at once and starts loading the marks.
    explicit WatchStatusController(ContentRef content, WatchProgressService* service, AccountStatusService* account,
                                   QObject* parent = nullptr);

    const ContentRef& content() const { return content_; }
    const QMap<qint64, QList<qint64>>& seasonEpisodes() const { return seasonEpisodes_; }
    const QSet<QString>& watchedKeys() const { return watchedKeys_; }
    bool loading() const { return loading_; }
    bool isLoading() const { return loading(); }
    bool isMovie() const { return isMovie_; }
    std::optional<qint64> selectedSeason() const { return selectedSeason_; }
    DetailActionStatus status() const { return status_; }
    bool loggedIn() const { return loggedIn_; }

    bool hasSeasons() const { return !seasonEpisodes_.isEmpty(); }
    bool isEpisodeWatched(qint64 season, qint64 episode) const;
    bool isMovieWatched() const { return isEpisodeWatched(0, 0); }
    bool isSeasonWatched(qint64 season) const;

    void collectSeasonEpisodes();
    void loadWatchedEpisodes();
    // Each answers the status the toggle ended its synchronous part with
    // (needsLogin when refused for lack of a session).
    DetailActionStatus toggleEpisodeWatched(qint64 season, qint64 episode, bool state);
    DetailActionStatus toggleSeasonWatched(qint64 season, const QList<qint64>& episodes, bool state);
    void applyWatchMarks(const QList<qint64>& episodes, qint64 season, bool state);
    void toggleSeasonExpanded(qint64 season);
    void resetWatchStatus() { status_ = DetailActionStatus::idle; }

Q_SIGNALS:
    void changed();

private:
    ContentRef content_;
    WatchProgressService* service_;
    AccountStatusService* account_;
    QMap<qint64, QList<qint64>> seasonEpisodes_;
    QSet<QString> watchedKeys_;
    bool loading_ = true;
    bool isMovie_ = false;
    std::optional<qint64> selectedSeason_;
    DetailActionStatus status_ = DetailActionStatus::idle;
    bool loggedIn_ = false;
};

}  // namespace catalogue
