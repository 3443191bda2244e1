/*
 * Runs both bot logins on one set of flags and tells the screen about new state through changed().
 * The code path goes from requestLoginCode, which stores a pending code with its expiry, to
 * verifyLoginCode. The fast path goes from startFastLogin, which opens the bot, to checkFastLogin
 * on the ticks of pollTimer_. Both hand their token to finishLogin, which saves it before success
 * is reported. Answers arrive later through whenSettled, so their handlers hold the controller in
 * a QPointer and check it before use.
 */
#include "features/account/login/LoginController.h"

#include "core/ClientSettings.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "core/Session.h"
#include "core/TextUtils.h"
#include "features/account/common/AsyncSteps.h"
#include "features/account/common/UrlLauncher.h"
#include "features/account/login/AuthService.h"
#include "features/account/login/LoginLinks.h"

#include <memory>
#include <QDateTime>
#include <QPointer>
#include <QPromise>

namespace account {

namespace {
const QString kEnterIdMessage = QStringLiteral("لطفاً آیدی تلگرام خود را وارد کنید.");
const QString kGenericError = QStringLiteral("خطایی رخ داد.");
const QString kConnectionError = QStringLiteral("خطا در برقراری ارتباط با سرور.");
const QString kCodeLengthMessage = QStringLiteral("لطفاً کد ۵ رقمی را کامل وارد کنید.");
const QString kWrongCodeMessage = QStringLiteral("کد وارد شده اشتباه است یا منقضی شده است.");
const QString kCheckFailedMessage = QStringLiteral("خطا در بررسی کد.");
const QString kLaunchFailedMessage = QStringLiteral("خطا! لطفاً مطمئن شوید تلگرام روی گوشی شما نصب است.");
// Goes out through onRunOnlyLogin rather than onError, because the login itself goes on to
// succeed.
const QString kRunOnlyLoginMessage =
    QStringLiteral("وارد شدید، اما جاکلید سیستم ورود را ذخیره نکرد؛ پس از بستن برنامه باید دوباره وارد شوید.");
const QString kFastLoginExpiredMessage =
    QStringLiteral("زمان انتظار برای تایید در ربات به پایان رسید. لطفاً دوباره تلاش کنید.");

// For checks with nothing to ask: the caller still gets a finished future it can chain on.
QFuture<void> readyFuture() { return QtFuture::makeReadyFuture(); }
}  // namespace

LoginController::LoginController(Dependencies deps, Callbacks callbacks, QObject* parent)
    : QObject(parent), deps_(std::move(deps)), callbacks_(std::move(callbacks)) {
    // Empty dependencies are filled in before anything uses them, so later code calls them without
    // a check. auth has no default: the caller must supply it before a code is requested or
    // checked.
    if (!deps_.launcher) deps_.launcher = &desktopUrlLauncher();
    if (!deps_.saveToken) deps_.saveToken = [](const QString& token) { return saveSessionToken(token); };
    if (!deps_.nowMs) deps_.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    if (!deps_.newFastLoginCode) deps_.newFastLoginCode = [] { return account::newFastLoginCode(); };
    if (deps_.botName.isEmpty()) deps_.botName = ClientSettings::chatBotName();
    if (deps_.botHost.isEmpty()) deps_.botHost = ClientSettings::chatBotHost();
    pollTimer_.setInterval(deps_.timings.fastLoginPollMs);
    resendTimer_.setInterval(deps_.timings.countdownTickMs);
    // The window is tested before the check, so a tick at or past its end closes the fast login
    // without sending another request.
    connect(&pollTimer_, &QTimer::timeout, this, [this] {
        if (now() - fastLoginStartedMs_ >= deps_.timings.fastLoginWindowMs) {
            endFastLoginWindow();
            return;
        }
        checkFastLogin();
    });
    // At zero the pending code is cleared first, which also stops this timer; the notification
    // after it then shows a screen with no pending code.
    connect(&resendTimer_, &QTimer::timeout, this, [this] {
        if (codeSecondsRemaining() == 0) clearPendingCode();
        notify();
    });
}

LoginController::~LoginController() { dispose(); }

// May run more than once: the owning screen calls it and the destructor calls it again. Requests
// already under way are not cancelled; disposed_ keeps their late answers from reaching the
// callbacks or restarting a timer.
void LoginController::dispose() {
    disposed_ = true;
    pollTimer_.stop();
    resendTimer_.stop();
}

qint64 LoginController::now() const { return deps_.nowMs(); }

// Returns void so that callers can report and leave in one statement, as in "return fail(...)".
void LoginController::fail(const QString& message) {
    if (!disposed_ && callbacks_.onError) callbacks_.onError(message);
}

// ---- pending code ----

int LoginController::codeSecondsRemaining() const {
    // Zero stands for "no code pending", not for a moment in time.
    if (codeExpiresAtMs_ == 0) return 0;
    const qint64 left = codeExpiresAtMs_ - now();
    if (left <= 0) return 0;
    // Rounds up, so a code counts as pending until its last millisecond: 1 ms left gives 1, 1000
    // ms gives 1 and 1001 ms gives 2.
    return int((left + 999) / 1000);
}

QString LoginController::formatCodeRemaining() const {
    // 125 seconds give "02:05"; both parts are padded to at least two digits.
    const int s = codeSecondsRemaining();
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Stores the expiry as an absolute time, so the countdown goes on correctly after a restart. The
// id is written beside it because restorePendingCode needs both. telegramId_ is not set here: the
// caller does that.
void LoginController::storePendingCode(const QString& id) {
    codeExpiresAtMs_ = now() + deps_.timings.codeWindowMs;
    Preferences& prefs = Preferences::instance();
    prefs.setInt(kAuthCodeExpiresAtKey, codeExpiresAtMs_);
    prefs.setString(kAuthCodeUsernameKey, id);
    startResendCountdown();
}

// codeExpiresAtMs_ must be set before this call, since without a pending code the timer stays
// stopped.
void LoginController::startResendCountdown() {
    resendTimer_.stop();
    if (hasPendingCode() && !disposed_) resendTimer_.start();
}

// Clears memory and preferences together, so a restart cannot bring the code back. telegramId_
// stays, which lets the user ask for a new code without typing the id again.
void LoginController::clearPendingCode() {
    resendTimer_.stop();
    codeExpiresAtMs_ = 0;
    Preferences& prefs = Preferences::instance();
    prefs.remove(kAuthCodeExpiresAtKey);
    prefs.remove(kAuthCodeUsernameKey);
}

// Brings back the id and countdown of an earlier run but leaves step_ alone: the user still starts
// at the choice of method, and requesting a code for the same id then leads straight to code
// entry.
void LoginController::restorePendingCode() {
    const Preferences& prefs = Preferences::instance();
    const qint64 expiresAt = prefs.getInt(kAuthCodeExpiresAtKey).value_or(0);
    const QString id = prefs.getString(kAuthCodeUsernameKey).value_or(QString());
    // An expiry that has passed, or one without an id, is of no use, so both keys are wiped below.
    if (expiresAt > now() && !id.isEmpty()) {
        codeExpiresAtMs_ = expiresAt;
        telegramId_ = id;
        startResendCountdown();
        notify();
        return;
    }
    clearPendingCode();
}

// ---- code login ----

void LoginController::chooseCodeLogin() {
    step_ = AuthStep::enterUsername;
    notify();
}

void LoginController::requestLoginCode(const QString& id) {
    // busy_ is shared with the fast login and the code check, so one operation at a time holds the
    // screen.
    if (busy_) return;
    const QString trimmed = id.trimmed();
    if (trimmed.isEmpty()) return fail(kEnterIdMessage);
    // The same id with a live code sends no new request. The comparison is exact after trimming: "
    // @abc " matches a stored "@abc", but "@Abc" does not and asks for a new code.
    if (hasPendingCode() && trimmed == telegramId_) {
        step_ = AuthStep::enterCode;
        startResendCountdown();
        notify();
        return fail(QStringLiteral("کد قبلی هنوز معتبر است. تا ") + formatCodeRemaining() +
                    QStringLiteral(" دیگر می‌توانید همان کد را وارد کنید."));
    }
    busy_ = true;
    notify();
    QPointer<LoginController> self(this);
    // An answer that arrives after the user left the step changes nothing.
    const int seq = ++codeRequestSeq_;
    // True only while the controller lives and neither a newer request nor a step back has raised
    // the counter.
    auto current = [self, seq] { return self && seq == self->codeRequestSeq_; };
    whenSettled(
        deps_.auth->requestCode(trimmed), this,
        [self, current, trimmed](const nlohmann::json& answer) {
            if (!current()) return;
            self->busy_ = false;
            // Anything but the string "success" counts as a refusal, and the server's own message
            // is shown if it sent one.
            if (jsonMember(answer, "status").is_string() && jsonText(jsonMember(answer, "status")) == "success") {
                // The id and step are set before the notification, so the code page is drawn with
                // the right id. The stored code of an earlier id is replaced only here, once the
                // new request has succeeded.
                self->telegramId_ = trimmed;
                self->step_ = AuthStep::enterCode;
                self->storePendingCode(trimmed);
                self->notify();
                if (self->callbacks_.onCodeSent) self->callbacks_.onCodeSent();
                return;
            }
            self->notify();
            self->fail(stringOr(jsonMember(answer, "message"), kGenericError));
        },
        [self, current](const QString&) {
            if (!current()) return;
            self->busy_ = false;
            self->notify();
            self->fail(kConnectionError);
        });
}

void LoginController::verifyLoginCode(const QString& code) {
    if (busy_ || loggedIn_) return;
    // The field takes Persian and Arabic-Indic digits too; the server reads ASCII.
    const QString trimmed = normalizeDigits(code.trimmed());
    // Only the length is tested here; keeping the text to digits is the job of the field's
    // validator.
    if (trimmed.size() != 5) return fail(kCodeLengthMessage);
    busy_ = true;
    notify();
    QPointer<LoginController> self(this);
    auto failed = [self](const QString&) {
        if (!self) return;
        self->busy_ = false;
        self->notify();
        self->fail(kCheckFailedMessage);
    };
    whenSettled(
        deps_.auth->checkLoginCode(trimmed), this,
        [self, failed](const std::optional<QString>& token) {
            if (!self) return;
            if (!token) {
                self->busy_ = false;
                self->notify();
                self->fail(kWrongCodeMessage);
                return;
            }
            // The pending code is dropped only once the token is kept, so a failed save leaves the
            // countdown running and the code page usable.
            self->finishLogin(
                *token, [self] { self->clearPendingCode(); }, failed);
        },
        failed);
}

// Saves the token (the session's new revision drops the watchlist cache),
// then (after `afterSaved`) ends the login. Runs once per controller: a second token is ignored.
void LoginController::finishLogin(const QString& token, std::function<void()> afterSaved,
                                  std::function<void(const QString&)> onFailed) {
    if (loggedIn_) return;
    // Set before the save starts, not after it, so a second token arriving during the save is
    // turned away. A save that fails outright sets it back to allow another try.
    loggedIn_ = true;
    QPointer<LoginController> self(this);
    auto succeed = [self, afterSaved] {
        self->pollTimer_.stop();
        if (afterSaved) afterSaved();
        self->busy_ = false;
        self->notify();
        // Comes last because onSuccess may close the screen that owns this controller.
        if (!self->disposed_ && self->callbacks_.onSuccess) self->callbacks_.onSuccess();
    };
    whenSettled(
        deps_.saveToken(token), this,
        [self, succeed] {
            if (self) succeed();
        },
        [self, succeed, onFailed](const QString& error) {
            if (!self) return;
            // A keyring that refused the write leaves the session in memory for
            // this run: the login holds until the client closes, and the user is
            // told so instead of being asked again by every poll.
            if (hasSessionToken()) {
                logLine(QStringLiteral("Login kept for this run only: ") + error);
                // Must come before succeed(): onSuccess closes the login screen, and the screen
                // shows this notice while closing.
                if (!self->disposed_ && self->callbacks_.onRunOnlyLogin)
                    self->callbacks_.onRunOnlyLogin(kRunOnlyLoginMessage);
                succeed();
                return;
            }
            // Reset before onFailed, since the fast path restarts its polling there and
            // checkFastLogin does nothing while loggedIn_ is set.
            self->loggedIn_ = false;
            onFailed(error);
        });
}

// ---- fast login ----

bool LoginController::launchTelegramUrl(const QUrl& url) { return deps_.launcher->openExternally(url); }

// Begins a fresh attempt with a new code and a new window, also when an earlier one was still
// waiting. busy_ stays set for the whole wait, not just for a single request.
void LoginController::startFastLogin() {
    if (loggedIn_) return;
    step_ = AuthStep::fastLoginPolling;
    busy_ = true;
    notify();
    fastLoginCode_ = deps_.newFastLoginCode();
    fastLoginStartedMs_ = now();
    // Forgets a check of the previous code; otherwise the first check of the new code would join
    // it and never ask about the new one.
    fastCheck_.reset();
    const QUrl appLink = botAppLink(deps_.botName, fastLoginCode_);
    const QUrl webLink = botWebLink(deps_.botHost, deps_.botName, fastLoginCode_);
    // The app link only where the desktop has a handler for it; the web link
    // opens the chat app (or its web page) otherwise.
    bool launched = deps_.launcher->hasHandlerFor(appLink.scheme()) && launchTelegramUrl(appLink);
    if (!launched) launched = launchTelegramUrl(webLink);
    // A failed launch is reported but does not end the attempt: polling still starts and runs
    // until the window closes or the user cancels.
    if (!launched) fail(kLaunchFailedMessage);
    startFastLoginPolling();
}

// Stopping first gives a full interval before the next check.
void LoginController::startFastLoginPolling() {
    pollTimer_.stop();
    if (!disposed_) pollTimer_.start();
}

// Clearing the code is what makes the answer of a running check be dropped, as it no longer
// matches. Does not notify; the callers do that once their own changes are made.
void LoginController::stopFastLogin() {
    pollTimer_.stop();
    fastLoginCode_.clear();
    fastCheck_.reset();
    step_ = AuthStep::initial;
    busy_ = false;
}

void LoginController::cancelFastLogin() {
    stopFastLogin();
    notify();
}

// Notifies before reporting, so the first step is already showing when the message appears.
void LoginController::endFastLoginWindow() {
    stopFastLogin();
    notify();
    fail(kFastLoginExpiredMessage);
}

void LoginController::goBackOneStep() {
    // Raised first so that the answer to a code request under way cannot pull the user forward to
    // the code page again.
    ++codeRequestSeq_;
    switch (step_) {
    case AuthStep::enterCode: step_ = AuthStep::enterUsername; break;
    case AuthStep::enterUsername:
    // Both steps lead back to the first one, so they share the reset even when no fast login was
    // running. A pending code is left alone.
    case AuthStep::fastLoginPolling: stopFastLogin(); break;
    case AuthStep::initial: break;
    }
    notify();
}

QFuture<void> LoginController::checkFastLogin() {
    if (fastLoginCode_.isEmpty() || loggedIn_) return readyFuture();
    // Joins the running check, so a slow server never has two checks from here at once. A finished
    // one is replaced below.
    if (fastCheck_ && !fastCheck_->isFinished()) return *fastCheck_;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    fastCheck_ = promise->future();
    // Copied because fastLoginCode_ may change before the answer arrives; the handler compares the
    // two.
    const QString code = fastLoginCode_;
    QPointer<LoginController> self(this);
    auto done = [promise] { promise->finish(); };
    auto logError = [done](const QString& error) {
        logLine(QStringLiteral("Fast Login check error: ") + error);
        done();
    };
    whenSettled(
        deps_.auth->checkLoginCode(code), this,
        [self, code, done, logError](const std::optional<QString>& token) {
            // Only the code still waiting may log in: a cancelled or replaced one is dropped.
            if (!self || !token || code != self->fastLoginCode_ || self->disposed_) return done();
            // No tick should ask again while the token is being saved. If the save fails, polling
            // resumes, provided the code was not cleared meanwhile.
            self->pollTimer_.stop();
            self->finishLogin(*token, done, [self, logError](const QString& error) {
                if (self && !self->fastLoginCode_.isEmpty()) self->startFastLoginPolling();
                logError(error);
            });
        },
        logError);
    return promise->future();
}

// The flag covers only checks started by a resume. One started by the timer does not set it, and a
// resume then joins that check through checkFastLogin.
QFuture<void> LoginController::checkFastLoginOnResume() {
    if (fastLoginCheckRunning_ || fastLoginCode_.isEmpty()) return readyFuture();
    fastLoginCheckRunning_ = true;
    QPointer<LoginController> self(this);
    return checkFastLogin().then(this, [self] {
        if (self) self->fastLoginCheckRunning_ = false;
    });
}

}  // namespace account
