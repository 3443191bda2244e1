/*
 * Runs the detail header's actions as asynchronous chains and reports back through signals. The
 * watchlist, trailer access and rating requests first ask the account service whether the user is
 * logged in, then continue with the call that needs it. checkInWatchlist has to settle before a
 * toggle is accepted, since it supplies the server mark that finishToggle restores. Field changes
 * are announced with changed() and texts for the user with message(), while a rating hands its
 * outcome back through a future.
 */
#include "features/catalogue/detail/DetailHeaderState.h"

#include "core/AccountStatusService.h"
#include "core/Log.h"
#include "core/UserErrorText.h"
#include "core/WatchlistRepository.h"
#include "core/WebAddress.h"

#include <nlohmann/json.hpp>
#include <QPointer>
#include <QPromise>

namespace catalogue {

using nlohmann::json;

namespace {
// A const object can go without an initializer here because each member of the struct has a
// default value.
const DetailHeaderTimings kTimings;
}  // namespace

TrailerState trailerState(const ContentRef& content) {
    if (!content.hasTrailer()) return TrailerState::unavailable;
    // The lock is tested before the address: a locked title with an empty address must yield
    // locked, so that playTrailer runs the access check instead of doing nothing.
    if (content.trailerLocked()) return TrailerState::locked;
    return isHttpAddress(content.trailerUrl()) ? TrailerState::playable : TrailerState::unavailable;
}

json trailerPlayerArguments(const ContentRef& content) {
    return json{{"url", content.trailerUrl().toStdString()},
                {"title", (QStringLiteral("تریلر: ") + content.englishTitle()).toStdString()},
                {"backdropUrl", content.backdropUrl().toStdString()},
                {"contentId", 0},
                {"linkId", 0},
                {"posterUrl", ""},
                {"season", 0},
                {"episode", 0},
                {"startPositionSeconds", 0}};
}

DetailHeaderState::DetailHeaderState(ContentRef content, AccountStatusService* account, WatchlistRepository* watchlist,
                                     QObject* parent)
    : QObject(parent), content_(std::move(content)), account_(account), watchlist_(watchlist) {}

void DetailHeaderState::checkInWatchlist() {
    // Answers can arrive after this object is destroyed; the QPointer is then null and the
    // callback returns before touching a field.
    QPointer<DetailHeaderState> self(this);
    const qint64 id = content_.contentId();
    auto finish = [self](std::optional<bool> mark) {
        if (!self) return;
        // Without a mark (logged out, an id of 0 or below, or a failed request) both marks keep
        // their values. With one, both are set together, so a later failed toggle falls back to
        // the checked value.
        if (mark) {
            self->inWatchlist_ = *mark;
            self->serverMark_ = *mark;
        }
        // Cleared after failures too, because toggleWatchlistFromHeader ignores taps while this
        // flag is set.
        self->watchlistChecking_ = false;
        Q_EMIT self->changed();
    };
    account_->isLoggedIn()
        .then(this,
              [self, id, finish](bool loggedIn) {
                  if (!self) return;
                  if (!loggedIn || id <= 0) return finish(std::nullopt);
                  self->watchlist_->isInWatchlist(id)
                      .then(self, [finish](bool flag) { finish(flag); })
                      .onFailed(self, [finish](const std::exception& e) {
                          logLine(QStringLiteral("Watchlist check error: ") + exceptionText(e));
                          finish(std::nullopt);
                      });
              })
        .onFailed(this, [finish](const std::exception& e) {
            logLine(QStringLiteral("Watchlist check error: ") + exceptionText(e));
            finish(std::nullopt);
        });
}

void DetailHeaderState::toggleWatchlistFromHeader() {
    // One toggle at a time: answers of overlapping toggles may be handled by the server in
    // another order than sent, so a second tap while one runs is ignored.
    if (watchlistChecking_ || toggling_) return;
    const qint64 id = content_.contentId();
    toggles_.run(
        this, account_->isLoggedIn(),
        [this, id](bool loggedIn) {
            if (!loggedIn) {
                Q_EMIT message(headertexts::kWatchlistNeedsLogin, kTimings.loginMessageMs);
                return;
            }
            // Tested again because toggling_ is set after the login answer: two quick taps can
            // both pass the first test, and the later answer must stop here.
            if (toggling_) return;
            toggling_ = true;
            // Shows the new mark before the server answers; finishToggle then confirms or reverts
            // it.
            inWatchlist_ = !inWatchlist_;
            Q_EMIT changed();
            toggles_.run(
                this, watchlist_->toggleWatchlist(id),
                [this](const WatchlistToggleResult& result) { finishToggle(result.inWatchlist, result.message); },
                [this](const std::exception& e) {
                    logLine(QStringLiteral("Watchlist toggle error: ") + exceptionText(e));
                    // The mark flips back; the user is told why (the server's words, or the connection text).
                    finishToggle(std::nullopt, userErrorText(e));
                });
        },
        [] {});
}

// Ends a toggle with the server's mark, or with none when it failed or the answer carried none.
// Example: with serverMark_ false, a tap shows true; a failure passes no mark, so inWatchlist_
// returns to false.
void DetailHeaderState::finishToggle(std::optional<bool> serverMark, const QString& text) {
    toggling_ = false;
    if (serverMark) serverMark_ = *serverMark;
    // The mark is what the server last reported, so it never ends opposite to it.
    inWatchlist_ = serverMark_;
    Q_EMIT changed();
    Q_EMIT message(text, kTimings.resultMessageMs);
}

void DetailHeaderState::playTrailer() {
    switch (trailer()) {
    case TrailerState::playable: openTrailerPlayer(); break;
    case TrailerState::locked: checkTrailerAccess(); break;
    case TrailerState::unavailable: break;
    }
}

void DetailHeaderState::openTrailerPlayer() {
    // Callers can reach this method without going through playTrailer, so the state is tested here
    // as well.
    if (trailer() != TrailerState::playable) return;
    Q_EMIT playerRequested(trailerPlayerArguments(content_));
}

// Explains why a locked trailer does not play; it never opens the player. The outcome is one
// message: log in, VIP only, currently unavailable, or check failed.
void DetailHeaderState::checkTrailerAccess() {
    if (trailerBusy_) return;
    trailerBusy_ = true;
    Q_EMIT changed();
    QPointer<DetailHeaderState> self(this);
    auto finish = [self](const QString& text) {
        if (!self) return;
        self->trailerBusy_ = false;
        Q_EMIT self->changed();
        Q_EMIT self->message(text, kTimings.resultMessageMs);
    };
    auto failed = [finish](const std::exception& e) {
        logLine(QStringLiteral("Trailer access check error: ") + exceptionText(e));
        finish(headertexts::kTrailerCheckFailed);
    };
    account_->isLoggedIn()
        .then(this,
              [self, finish, failed](bool loggedIn) {
                  if (!self) return;
                  if (!loggedIn) return finish(headertexts::kTrailerNeedsLogin);
                  self->account_->fetchCurrentUserProfile()
                      .then(self,
                            [finish](const std::optional<UserProfile>& profile) {
                                // A missing profile counts as not VIP, and any account type other
                                // than "free" counts as VIP.
                                const bool vip = profile && profile->accountType != QLatin1String("free");
                                finish(vip ? headertexts::kTrailerUnavailable : headertexts::kTrailerVipOnly);
                            })
                      .onFailed(self, failed);
              })
        .onFailed(this, failed);
}

QFuture<HeaderRateOutcome> DetailHeaderState::rateTitleFromHeader(int value) {
    auto promise = std::make_shared<QPromise<HeaderRateOutcome>>();
    promise->start();
    QFuture<HeaderRateOutcome> done = promise->future();
    // The flag and the promise are shared by the copies of settle held in several callbacks. The
    // first outcome wins and later calls do nothing, so the promise is not finished twice.
    auto settled = std::make_shared<bool>(false);
    auto settle = [promise, settled](HeaderRateOutcome outcome) {
        if (*settled) return;
        *settled = true;
        promise->addResult(outcome);
        promise->finish();
    };
    QPointer<DetailHeaderState> self(this);
    const qint64 id = content_.contentId();
    account_->isLoggedIn()
        .then(this,
              [self, id, value, settle](bool loggedIn) {
                  if (!self) return settle(HeaderRateOutcome::failed);
                  if (!loggedIn) return settle(HeaderRateOutcome::needsLogin);
                  self->watchlist_->rateTitle(id, value)
                      .then(self, [settle] { settle(HeaderRateOutcome::rated); })
                      .onFailed(self,
                                [settle](const std::exception& e) {
                                    logLine(QStringLiteral("Rating error: ") + exceptionText(e));
                                    settle(HeaderRateOutcome::failed);
                                })
                      .onCanceled([settle] { settle(HeaderRateOutcome::failed); });
              })
        .onCanceled([settle] { settle(HeaderRateOutcome::failed); });
    return done;
}

}  // namespace catalogue
