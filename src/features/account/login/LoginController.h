#pragma once

#include "features/account/login/AuthStep.h"
#include "features/account/login/LoginTimings.h"

#include <functional>
#include <optional>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

namespace account {

class AuthService;
class UrlLauncher;

inline const QString kAuthCodeUsernameKey = QStringLiteral("auth_code_username");
inline const QString kAuthCodeExpiresAtKey = QStringLiteral("auth_code_expires_at");

// State and operations of the chat-bot login: the code path (a code the bot
// sends, kept pending for its window across restarts) and the fast path (a
// one-time code the user confirms in the bot, asked about every few seconds).
//
// Fast-login checks never overlap: a tick or a resume while a check runs joins
// it. An answer for a code that was cancelled or replaced, or that arrives
// after a login already succeeded, is dropped, and polling ends with the
// code's window.
class LoginController : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        AuthService* auth = nullptr;
        UrlLauncher* launcher = nullptr;  // nullptr: the desktop's
        LoginTimings timings = defaultLoginTimings();
        std::function<QFuture<void>(const QString&)> saveToken;  // empty: saveSessionToken
        std::function<qint64()> nowMs;  // empty: the wall clock
        std::function<QString()> newFastLoginCode;  // empty: 13 secure random digits
        QString botName;  // empty: the client setting
        QString botHost;  // empty: the client setting
    };
    struct Callbacks {
        std::function<void()> onSuccess;
        // Just before onSuccess when the login holds for this run only (the
        // keyring did not keep it): the text the user must read once the login
        // screen has closed.
        std::function<void(const QString&)> onRunOnlyLogin;
        std::function<void()> onCodeSent;
        std::function<void(const QString&)> onError;
    };

    LoginController(Dependencies deps, Callbacks callbacks, QObject* parent = nullptr);
    ~LoginController() override;

    AuthStep step() const { return step_; }
    bool busy() const { return busy_; }
    const QString& telegramId() const { return telegramId_; }
    const QString& fastLoginCode() const { return fastLoginCode_; }
    bool fastLoginCheckRunning() const { return fastLoginCheckRunning_; }
    qint64 codeExpiresAtMs() const { return codeExpiresAtMs_; }
    bool isPolling() const { return pollTimer_.isActive(); }
    bool isCountingDown() const { return resendTimer_.isActive(); }
    const LoginTimings& timings() const { return deps_.timings; }

    void restorePendingCode();
    void chooseCodeLogin();
    void requestLoginCode(const QString& id);
    void verifyLoginCode(const QString& code);
    void startFastLogin();
    // Checks the fast-login code on every tick of a fresh poll period, until the login ends or is cancelled.
    void startFastLoginPolling();
    void cancelFastLogin();
    void goBackOneStep();
    // One fast-login check; while one runs, the running one.
    QFuture<void> checkFastLogin();
    // The check an application resume starts: none while one started this way runs.
    QFuture<void> checkFastLoginOnResume();

    void storePendingCode(const QString& id);
    void clearPendingCode();
    void startResendCountdown();
    int codeSecondsRemaining() const;
    bool hasPendingCode() const { return codeSecondsRemaining() > 0; }
    QString formatCodeRemaining() const;
    bool launchTelegramUrl(const QUrl& url);
    void dispose();

Q_SIGNALS:
    void changed();

private:
    void notify() { Q_EMIT changed(); }
    qint64 now() const;
    void stopFastLogin();
    void endFastLoginWindow();
    void fail(const QString& message);
    void finishLogin(const QString& token, std::function<void()> afterSaved,
                     std::function<void(const QString&)> onFailed);

    Dependencies deps_;
    Callbacks callbacks_;
    AuthStep step_ = AuthStep::initial;
    bool busy_ = false;
    QString telegramId_;
    QString fastLoginCode_;
    bool fastLoginCheckRunning_ = false;
    QTimer pollTimer_;
    QTimer resendTimer_;
    qint64 codeExpiresAtMs_ = 0;
    qint64 fastLoginStartedMs_ = 0;
    std::optional<QFuture<void>> fastCheck_;  // the check under way
    int codeRequestSeq_ = 0;  // the code request whose answer may still apply
    bool loggedIn_ = false;  // a login succeeded: later answers change nothing
    bool disposed_ = false;
};

}  // namespace account
