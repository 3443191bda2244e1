#pragma once

#include "core/ContentRef.h"
#include "core/LatestRequest.h"

#include <functional>
#include <optional>
#include <QFuture>
#include <QObject>
#include <QString>

class AccountStatusService;
class WatchlistRepository;

namespace catalogue {

// The trailer of a title as the header shows it, in this order.
enum class TrailerState { unavailable, playable, locked };

// unavailable without a trailer; locked when the server withholds its address;
// playable only when the address is an absolute http(s) address with a host
// (anything else is unavailable, so no other address reaches the player).
TrailerState trailerState(const ContentRef& content);

// The player's arguments for a title's trailer: no title or link id, so the
// player keeps no watch history for it.
nlohmann::json trailerPlayerArguments(const ContentRef& content);

// What a header rating came to.
enum class HeaderRateOutcome { needsLogin, rated, failed };

// The detail header's state and operations: the watchlist mark, the trailer
// access check and the rating. Messages and the player launch are handed to
// the view through signals.
class DetailHeaderState : public QObject {
    Q_OBJECT
public:
    DetailHeaderState(ContentRef content, AccountStatusService* account, WatchlistRepository* watchlist,
                      QObject* parent = nullptr);

    const ContentRef& content() const { return content_; }
    bool inWatchlist() const { return inWatchlist_; }
    bool watchlistChecking() const { return watchlistChecking_; }
    bool trailerBusy() const { return trailerBusy_; }
    TrailerState trailer() const { return trailerState(content_); }

    void checkInWatchlist();
    void toggleWatchlistFromHeader();
    void playTrailer();
    void checkTrailerAccess();
    void openTrailerPlayer();
    QFuture<HeaderRateOutcome> rateTitleFromHeader(int value);

Q_SIGNALS:
    void changed();
    // A snackbar text and how long it stays.
    void message(const QString& text, int durationMs);
    // The player page is to be opened with these arguments.
    void playerRequested(const nlohmann::json& arguments);

private:
    void finishToggle(std::optional<bool> serverMark, const QString& text);

    ContentRef content_;
    AccountStatusService* account_;
    WatchlistRepository* watchlist_;
    bool inWatchlist_ = false;
    bool watchlistChecking_ = true;
    bool trailerBusy_ = false;
    bool toggling_ = false;
    // The mark the server last reported: the check's, then each toggle answer's that carried one.
    bool serverMark_ = false;
    LatestRequest toggles_;
};

namespace headertexts {
inline const QString kWatchlistNeedsLogin = QStringLiteral("برای ذخیره فیلم ابتدا وارد حساب کاربری شوید.");
inline const QString kTrailerNeedsLogin = QStringLiteral("برای تماشای تریلر ابتدا وارد حساب کاربری خود شوید.");
inline const QString kTrailerVipOnly =
    QStringLiteral("تماشای تریلر مخصوص کاربران ویژه (VIP) است. لطفاً اشتراک تهیه کنید.");
inline const QString kTrailerUnavailable =
    QStringLiteral("لینک تریلر این عنوان در حال حاضر در دسترس نیست. لطفاً بعداً تلاش کنید.");
inline const QString kTrailerCheckFailed =
    QStringLiteral("بررسی دسترسی تریلر ناموفق بود. اتصال اینترنت را بررسی کنید.");
inline const QString kRateNeedsLogin = QStringLiteral("برای ثبت امتیاز ابتدا وارد حساب کاربری خود شوید.");
inline const QString kRated = QStringLiteral("امتیاز شما با موفقیت ثبت شد!");
}  // namespace headertexts

// Snackbar durations of the header.
struct DetailHeaderTimings {
    int loginMessageMs = 4000;
    int resultMessageMs = 2000;
};

}  // namespace catalogue
