/*
 * Keeps the watched state of one title and changes it ahead of the server. On construction the
 * seasons are read from the title's links, then the login state and the stored marks are loaded
 * asynchronously. Toggles write the new marks into watchedKeys_, emit changed() and post the
 * request; a failure handler restores the earlier marks and emits again. Views read the getters
 * after each changed(), so a change of state has to be complete before the signal goes out.
 */
#include "features/catalogue/watch/WatchStatusController.h"

#include "core/AccountStatusService.h"
#include "core/Log.h"
#include "features/catalogue/watch/SeasonLinks.h"
#include "features/catalogue/watch/WatchProgressApi.h"

#include <nlohmann/json.hpp>
#include <QPointer>

namespace catalogue {

WatchStatusController::WatchStatusController(ContentRef content, WatchProgressService* service,
                                             AccountStatusService* account, QObject* parent)
    : QObject(parent), content_(std::move(content)), service_(service), account_(account) {
    collectSeasonEpisodes();
    loadWatchedEpisodes();
}

bool WatchStatusController::isEpisodeWatched(qint64 season, qint64 episode) const {
    return watchedKeys_.contains(watchedEpisodeKey(season, episode));
}

bool WatchStatusController::isSeasonWatched(qint64 season) const {
    // value() gives an empty list for an unknown season. Without the check below, the loop would
    // find nothing unwatched and report such a season as watched.
    const QList<qint64> episodes = seasonEpisodes_.value(season);
    if (episodes.isEmpty()) return false;
    for (qint64 e : episodes)
        if (!isEpisodeWatched(season, e)) return false;
    return true;
}

void WatchStatusController::collectSeasonEpisodes() {
    seasonEpisodes_.clear();
    const QString type = content_.contentType();
    // A movie returns before its links are read, so its season map stays empty.
    if (type == QLatin1String("movie")) {
        isMovie_ = true;
        return;
    }
    seasonEpisodes_ = seasonEpisodesOf(content_.downloadsJson());
    // An anime whose links give no episodes is treated as a movie with the single mark 0_0. A
    // different type without episodes stays a non-movie with no seasons.
    if (seasonEpisodes_.isEmpty() && type == QLatin1String("anime")) isMovie_ = true;
}

void WatchStatusController::loadWatchedEpisodes() {
    QPointer<WatchStatusController> self(this);
    // Shared end of all outcomes: loading stops on success, on failure and when nobody is logged
    // in, so a view does not wait forever.
    auto finish = [self] {
        if (!self) return;
        self->loading_ = false;
        Q_EMIT self->changed();
    };
    auto failed = [finish](const std::exception& e) {
        logLine(QStringLiteral("Error fetching watch progress: ") + QString::fromUtf8(e.what()));
        finish();
    };
    account_->isLoggedIn()
        .then(this,
              [self, finish, failed](bool loggedIn) {
                  if (!self) return;
                  self->loggedIn_ = loggedIn;
                  // Without a login no marks are requested, and loggedIn_ being false makes both
                  // toggles answer needsLogin.
                  if (!loggedIn) return finish();
                  // This future is not returned to the outer chain, so it needs its own failure
                  // handler; the outer one covers the login check.
                  self->service_->fetchWatchProgress(self->content_.contentId())
                      .then(self,
                            [self, finish](const QList<WatchedEpisode>& marks) {
                                // The answer replaces the whole set. Clearing here and not before
                                // the request keeps the earlier marks when a fetch fails.
                                self->watchedKeys_.clear();
                                for (const WatchedEpisode& m : marks)
                                    self->watchedKeys_.insert(watchedEpisodeKey(m.season, m.episode));
                                finish();
                            })
                      .onFailed(self, failed);
              })
        .onFailed(this, failed);
}

void WatchStatusController::applyWatchMarks(const QList<qint64>& episodes, qint64 season, bool state) {
    for (qint64 e : episodes) {
        const QString key = watchedEpisodeKey(season, e);
        if (state)
            watchedKeys_.insert(key);
        else
            watchedKeys_.remove(key);
    }
}

DetailActionStatus WatchStatusController::toggleEpisodeWatched(qint64 season, qint64 episode, bool state) {
    // Each flow decides from its own start: a stale status never carries over.
    status_ = DetailActionStatus::idle;
    if (!loggedIn_) {
        status_ = DetailActionStatus::needsLogin;
        Q_EMIT changed();
        return status_;
    }
    // Read before the mark is overwritten, because the failure handler puts this value back.
    // Marking an already watched episode again and failing therefore leaves it watched.
    const bool before = isEpisodeWatched(season, episode);
    applyWatchMarks({episode}, season, state);
    Q_EMIT changed();
    QPointer<WatchStatusController> self(this);
    service_->postToggleSingle(content_.contentId(), episode, season, state)
        .onFailed(this, [self, season, episode, before](const std::exception& e) {
            logLine(QStringLiteral("Error toggling progress: ") + QString::fromUtf8(e.what()));
            if (!self) return;
            self->applyWatchMarks({episode}, season, before);
            self->status_ = DetailActionStatus::error;
            Q_EMIT self->changed();
        });
    return status_;
}

DetailActionStatus WatchStatusController::toggleSeasonWatched(qint64 season, const QList<qint64>& episodes,
                                                              bool state) {
    status_ = DetailActionStatus::idle;
    if (!loggedIn_) {
        status_ = DetailActionStatus::needsLogin;
        Q_EMIT changed();
        return status_;
    }
    // A failure puts back each episode's own earlier mark, not the opposite of the new state.
    QList<qint64> wereWatched, wereNot;
    // The split has to come before applyWatchMarks. If only episode 2 of 1, 2 and 3 was watched
    // and marking all fails, 2 is set again and 1 and 3 are removed.
    for (qint64 e : episodes) (isEpisodeWatched(season, e) ? wereWatched : wereNot).append(e);
    applyWatchMarks(episodes, season, state);
    Q_EMIT changed();
    QPointer<WatchStatusController> self(this);
    service_->postToggleBulk(content_.contentId(), episodes, season, state)
        .onFailed(this, [self, season, wereWatched, wereNot](const std::exception& e) {
            logLine(QStringLiteral("Error toggling season progress: ") + QString::fromUtf8(e.what()));
            if (!self) return;
            self->applyWatchMarks(wereWatched, season, true);
            self->applyWatchMarks(wereNot, season, false);
            self->status_ = DetailActionStatus::error;
            Q_EMIT self->changed();
        });
    return status_;
}

void WatchStatusController::toggleSeasonExpanded(qint64 season) {
    // At most one season is expanded: choosing the open one closes it, choosing another replaces
    // it.
    if (selectedSeason_ == season)
        selectedSeason_.reset();
    else
        selectedSeason_ = season;
    Q_EMIT changed();
}

}  // namespace catalogue
