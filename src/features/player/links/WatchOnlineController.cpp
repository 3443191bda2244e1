/*
 * Holds the choice of what to watch and gets it playing. The links of the title are narrowed in a
 * fixed order, season, episode, type and then link, and changing one step works out those after it
 * again before changed() is emitted. To play, fetchPlaybackUrl() checks the login and resolves the
 * selected link's address, which launchPreferredPlayer() can then hand to an external player. The
 * preferred player is read a little after construction, with the built-in one standing in until
 * then.
 */
#include "features/player/links/WatchOnlineController.h"

#include "core/AccountStatusService.h"
#include "core/ApiException.h"
#include "core/Log.h"
#include "features/downloads/manager/DownloadSettings.h"
#include "features/player/external/ExternalPlayerService.h"
#include "features/player/links/DownloadLinksApi.h"
#include "features/player/service/PlayerSetting.h"

#include <algorithm>

namespace player {

// links_ and isSeries_ are read from content_, so content_ has to be declared before them in the
// class: members are initialised in declaration order. Anything but "movie" counts as a series at
// first; initWatchSelection() may take that back.
WatchOnlineController::WatchOnlineController(ContentRef content, LinkControllerServices services, QObject* parent)
    : QObject(parent), content_(std::move(content)), services_(services),
      links_(parseMediaLinks(content_.value("downloads"))), preferredPlayerName_(downloads::builtInChoiceLabel()),
      isSeries_(content_.contentType() != QLatin1String("movie")) {
    initWatchSelection();
    loadPreferredPlayer();
}

void WatchOnlineController::initWatchSelection() {
    if (links_.isEmpty()) return;
    if (isSeries_) {
        seasons_ = distinctSeasonNumbers(links_);
        // Links without season numbers that still number their episodes are chosen by episode,
        // in season 0.
        if (!seasons_.isEmpty() || !distinctEpisodeNumbers(links_, 0).isEmpty()) {
            // With seasons 1 and 2 numbered the choice starts at whichever the list puts first.
            // With no numbered season it is 0, the value such links carry.
            selectedSeason_ = seasons_.isEmpty() ? 0 : seasons_.first();
            selectWatchSeason();
            return;
        }
        // Neither seasons nor episodes to choose by, so the title is handled like a film and all
        // its links form one pool.
        isSeries_ = false;
    }
    refreshWatchLinks();
}

void WatchOnlineController::selectWatchSeason() {
    const int season = selectedSeason_.value_or(0);
    episodes_ = distinctEpisodeNumbers(links_, season);
    // A file of the season without an episode number (the whole season, an extra) is a choice
    // of its own, after the episodes.
    if (std::any_of(links_.begin(), links_.end(),
                    [season](const MediaLink& l) { return l.season == season && l.episode == 0; }))
        episodes_.append(0);
    // The 0 was appended last, so it is the starting choice only when no other episode stands
    // before it.
    selectedEpisode_ = episodes_.isEmpty() ? std::nullopt : std::optional<int>(episodes_.first());
    refreshWatchLinks();
}

// Works out everything below the episode. The chosen type is kept when the new pool still has it,
// so a viewer on "دوبله فارسی" stays there from episode to episode; otherwise the default type is
// taken. The link is always reset to the first after sorting, which discards one picked through
// changeWatchLink().
void WatchOnlineController::refreshWatchLinks() {
    const QList<MediaLink> pool = isSeries_ ? filterLinks(links_, selectedSeason_, selectedEpisode_) : links_;
    types_ = distinctLinkTypes(pool);
    if (!selectedType_ || !types_.contains(*selectedType_)) selectedType_ = defaultLinkType(types_);
    filteredLinks_ = selectedType_ ? sortByWatchQuality(filterLinks(pool, std::nullopt, std::nullopt, selectedType_))
                                   : QList<MediaLink>();
    selectedLink_ = filteredLinks_.isEmpty() ? std::nullopt : std::optional<MediaLink>(filteredLinks_.first());
}

void WatchOnlineController::loadPreferredPlayer() {
    // Queued so that it runs from the event loop, after the constructor has returned and the owner
    // could connect to changed(). With `this` as context the call is dropped if the controller is
    // destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            try {
                const QString label = storedPlayerSetting().label;
                preferredPlayerName_ = services_.players ? services_.players->normalizePlayerChoice(label)
                                                         : downloads::builtInChoiceLabel();
            } catch (const std::exception& e) {
                logLine(QStringLiteral("Error loading player settings: ") + describeLaunchError(e));
            }
            // Set after a failure too, so that nobody waits forever for the preference. The name
            // then stays as the constructor set it.
            preferenceLoaded_ = true;
            Q_EMIT changed();
        },
        Qt::QueuedConnection);
}

// Also resets the episode, type and link as selectWatchSeason() does, so a caller restoring a full
// choice must set the season first, then episode, type and link.
void WatchOnlineController::changeWatchSeason(int season) {
    selectedSeason_ = season;
    selectWatchSeason();
    Q_EMIT changed();
}

void WatchOnlineController::changeWatchEpisode(int episode) {
    selectedEpisode_ = episode;
    refreshWatchLinks();
    Q_EMIT changed();
}

// A type the current pool lacks isn't kept: refreshWatchLinks() replaces it with the default.
void WatchOnlineController::changeWatchType(const QString& type) {
    selectedType_ = type;
    refreshWatchLinks();
    Q_EMIT changed();
}

// Taken as given, without a check against filteredLinks_, and nothing is worked out again.
void WatchOnlineController::changeWatchLink(const MediaLink& link) {
    selectedLink_ = link;
    Q_EMIT changed();
}

// Ends with the address, or with an empty optional after setting fetchState_ when no link is
// selected, the user isn't logged in or resolving fails. The account and links services must be
// set, as they are used without a check.
QFuture<std::optional<QString>> WatchOnlineController::fetchPlaybackUrl() {
    using Result = std::optional<QString>;
    if (!selectedLink_) {
        fetchState_ = DetailActionStatus::error;
        errorMessage_ = QStringLiteral("لینکی برای پخش انتخاب نشده است.");
        Q_EMIT changed();
        return QtFuture::makeReadyFuture(Result());
    }
    // Copied now, so that a selection changed during the login check doesn't alter which link is
    // resolved.
    const qint64 id = selectedLink_->id;
    const QString transportMessage = QStringLiteral("خطا در برقراری ارتباط با سرور");
    return services_.account->isLoggedIn()
        .then(this,
              [this, id, transportMessage](bool loggedIn) -> QFuture<Result> {
                  if (!loggedIn) {
                      fetchState_ = DetailActionStatus::needsLogin;
                      Q_EMIT changed();
                      return QtFuture::makeReadyFuture(Result());
                  }
                  // Set only once the login is confirmed, so the login check itself does not count
                  // as fetching.
                  isFetching_ = true;
                  Q_EMIT changed();
                  // The failure handlers go from the narrowest type to the catch-all, so an
                  // ApiException shows its own message and other failures the general connection
                  // text. Each answers an empty Result, which turns the failure into a normal
                  // value and lets the last step run.
                  return services_.links->fetchDownloadUrl(id)
                      .then(this, [](const QString& address) { return Result(address); })
                      .onFailed(this,
                                [this](const ApiException& e) {
                                    fetchState_ = DetailActionStatus::error;
                                    errorMessage_ = e.message();
                                    return Result();
                                })
                      .onFailed(this,
                                [this, transportMessage](const std::exception& e) {
                                    logLine(QStringLiteral("Error fetching playback url: ") + describeLaunchError(e));
                                    fetchState_ = DetailActionStatus::error;
                                    errorMessage_ = transportMessage;
                                    return Result();
                                })
                      .onFailed(this,
                                [this, transportMessage] {
                                    logLine(QStringLiteral("Error fetching playback url: unknown error"));
                                    fetchState_ = DetailActionStatus::error;
                                    errorMessage_ = transportMessage;
                                    return Result();
                                })
                      .then(this, [this](const Result& address) {
                          // Reached after success and handled failure alike, so the flag is
                          // cleared in one place. On failure the error state is already set when
                          // changed() goes out.
                          isFetching_ = false;
                          Q_EMIT changed();
                          return address;
                      });
              })
        .unwrap();
}

// fetchPlaybackUrl() sets the error and login states but never goes back to idle, so an earlier
// outcome is cleared here. No changed() is emitted.
void WatchOnlineController::resetFetchState() {
    fetchState_ = DetailActionStatus::idle;
    errorMessage_.reset();
}

bool WatchOnlineController::prefersBuiltInPlayer() const {
    return ExternalPlayerService::isBuiltInPlayerName(preferredPlayerName_);
}

QString WatchOnlineController::preferredPlayerDisplayName() const {
    // Without a player service the stored name is shown as it is.
    return services_.players ? services_.players->playerDisplayName(preferredPlayerName_) : preferredPlayerName_;
}

// Expects an address that is already resolved. Without a player service the future is ready at
// once with `unsupported`, so callers need no null check of their own.
QFuture<ExternalLaunchResult> WatchOnlineController::launchPreferredPlayer(const QString& address) const {
    if (!services_.players) return QtFuture::makeReadyFuture(ExternalLaunchResult::unsupported);
    return services_.players->launchExternalPlayer(preferredPlayerName_, address);
}

}  // namespace player
