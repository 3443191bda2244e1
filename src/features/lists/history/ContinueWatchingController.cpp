/*
 * Holds the continue-watching entries and turns a chosen one into an open player. A load replaces
 * the entries and emits changed(). A resume passes through a login check, a link fetch and an
 * address check before the player gets its arguments, with loading_ set from the fetch to its end.
 * A removal changes the shown list first and the stored one after it.
 */
#include "features/lists/history/ContinueWatchingController.h"

#include "core/Log.h"
#include "core/WebAddress.h"
#include "features/player/builtin/PlayerArgs.h"
#include "features/player/links/DownloadLinksApi.h"
#include "features/player/service/WatchHistoryRevision.h"
#include "features/player/service/WatchHistoryStore.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"

#include <QPointer>
#include <stdexcept>

namespace lists {

// For 3725 the hours are 1 and the minutes (3725 % 3600) / 60 = 2; the remaining 5 seconds are
// dropped. A negative value would take the first branch and keep its sign, so detailText() raises
// it to 0 beforehand.
QString formatWatchedDuration(qint64 seconds) {
    if (seconds < 60) return QString::number(seconds) + QStringLiteral(" ثانیه");
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds % 3600) / 60;
    const qint64 rest = seconds % 60;
    if (hours > 0) return QStringLiteral("%1 ساعت و %2 دقیقه").arg(hours).arg(minutes);
    if (rest == 0) return QStringLiteral("%1 دقیقه").arg(minutes);
    return QStringLiteral("%1 دقیقه و %2 ثانیه").arg(minutes).arg(rest);
}

namespace {
void openPlayerPage(const player::PlayerArgs& args) {
    PageArgs page;
    page.data = args.toJson();
    QWidget* screen = createPage(routes::player, page);
    if (!screen) return;
    NavigationService::PushOptions options;
    options.rootNavigator = true;
    appNavigation().pushPage(screen, options);  // not awaited
}
}  // namespace

ContinueWatchingController::ContinueWatchingController(Deps deps, QObject* parent)
    : QObject(parent), deps_(std::move(deps)) {
    if (!deps_.openPlayer) deps_.openPlayer = openPlayerPage;
    connect(&player::WatchHistoryRevision::instance(), &player::WatchHistoryRevision::changed, this,
            [this] { loadContinueWatching(); });
}

void ContinueWatchingController::loadContinueWatching() {
    // Set before the read starts, so that a removal made meanwhile knows to read again. Success
    // and failure both clear it.
    loadPending_ = true;
    loads_.run(
        this, deps_.store->loadWatchHistory(),
        [this](const QList<player::WatchHistoryEntry>& entries) {
            loadPending_ = false;
            entries_ = entries;
            Q_EMIT changed();
        },
        // The rail keeps what it shows.
        [this] { loadPending_ = false; });
}

void ContinueWatchingController::resumeFromHistory(const player::WatchHistoryEntry& entry) {
    if (loading_) return;  // one link at a time; the cards are hidden meanwhile
    // The object may be gone when an answer arrives, so the continuations test this pointer before
    // they touch any member.
    QPointer<ContinueWatchingController> self(this);
    deps_.isLoggedIn()
        .then(this,
              [self, entry](bool loggedIn) {
                  if (!self) return;
                  if (!loggedIn) {
                      Q_EMIT self->message(kLoginAgainText);
                      return;
                  }
                  // Set only after the login check has passed, so a logged-out user gets the
                  // message while the cards stay in place.
                  self->loading_ = true;
                  Q_EMIT self->changed();
                  self->deps_.links->fetchDownloadUrl(entry.linkId)
                      .then(self.data(),
                            [self, entry](const QString& url) {
                                if (!self) return;
                                // Only an http(s) address ever reaches the player.
                                if (!isHttpAddress(url)) throw std::runtime_error("not a playable address");
                                player::PlayerArgs args;
                                args.url = url;
                                args.title = entry.title;
                                args.backdropUrl = entry.backdropUrl;
                                args.contentId = entry.contentId;
                                args.linkId = entry.linkId;
                                args.posterUrl = entry.posterUrl;
                                args.season = entry.season;
                                args.episode = entry.episode;
                                args.startPositionSeconds = entry.progressSeconds;
                                self->deps_.openPlayer(args);
                                self->loading_ = false;
                                Q_EMIT self->changed();
                            })
                      .onFailed(self.data(), [self] {
                          if (!self) return;
                          Q_EMIT self->message(kLinkErrorText);
                          self->loading_ = false;
                          Q_EMIT self->changed();
                      });
              })
        .onFailed(this, [self] {
            // Reached when the login check itself fails, which is reported like being logged out.
            // A link failure does not come here, because the inner chain handles its own.
            if (self) Q_EMIT self->message(kLoginAgainText);
        });
}

void ContinueWatchingController::deleteHistoryEntry(int index) {
    // An index outside the shown list is ignored, and the store is not touched.
    if (index < 0 || index >= entries_.size()) return;
    entries_.removeAt(index);
    Q_EMIT changed();
    // The same index is used for both lists, so the shown entries must keep the stored order. If
    // the stored removal fails it is only logged, and the card stays away until a later load
    // brings it back.
    deps_.store->removeWatchHistoryAt(index).onFailed(
        [] { logLine(QStringLiteral("Continue watching: the entry could not be removed from the stored history")); });
    // A read still on its way was taken before this removal and would bring the
    // card back: read again, after it.
    if (loadPending_) loadContinueWatching();
}

}  // namespace lists
