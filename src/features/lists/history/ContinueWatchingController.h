#pragma once

#include "core/LatestRequest.h"
#include "features/player/service/WatchHistoryEntry.h"

#include <functional>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

namespace player {
class DownloadLinksService;
class WatchHistoryStore;
struct PlayerArgs;
}  // namespace player

namespace lists {

// "45 ثانیه", "2 دقیقه", "2 دقیقه و 5 ثانیه", "1 ساعت و 2 دقیقه" (ASCII digits;
// with hours the seconds are dropped and the minutes always written).
QString formatWatchedDuration(qint64 seconds);

// What the rail works with; every empty field takes the application's own.
struct ContinueWatchingDeps {
    player::WatchHistoryStore* store = nullptr;
    player::DownloadLinksService* links = nullptr;
    std::function<QFuture<bool>()> isLoggedIn;
    // Opens the player on the root navigator; empty: the page registry's player route.
    std::function<void(const player::PlayerArgs&)> openPlayer;
};

// The continue-watching rail's state: the history entries it shows, newest
// first, and whether a card's link is being resolved. It reloads on every
// change of WatchHistoryRevision while it lives.
class ContinueWatchingController : public QObject {
    Q_OBJECT
public:
    using Deps = ContinueWatchingDeps;

    static inline const QString kLoginAgainText = QStringLiteral("لطفا مجدداً وارد حساب کاربری شوید.");
    static inline const QString kLinkErrorText = QStringLiteral("خطا در دریافت لینک.");

    explicit ContinueWatchingController(Deps deps, QObject* parent = nullptr);

    const QList<player::WatchHistoryEntry>& entries() const { return entries_; }
    bool loading() const { return loading_; }

    // Reads the history; only the latest read applies, and a failed one keeps
    // what is shown.
    void loadContinueWatching();
    // Logged in: resolves the entry's link and opens the player at its place;
    // a link that fails, or is not an http(s) address, reports the link error.
    void resumeFromHistory(const player::WatchHistoryEntry& entry);
    // Drops the card at once, then the stored entry at the same index (saved
    // without notification, so no rail reloads).
    void deleteHistoryEntry(int index);

Q_SIGNALS:
    void changed();
    // A 4-second snackbar for the view to show.
    void message(const QString& text);

private:
    Deps deps_;
    QList<player::WatchHistoryEntry> entries_;
    bool loading_ = false;
    LatestRequest loads_;
    bool loadPending_ = false;
};

}  // namespace lists
