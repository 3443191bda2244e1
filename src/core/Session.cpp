#include "core/Session.h"

#include "core/CredentialStore.h"
#include "core/Log.h"
#include "core/Preferences.h"

#include <exception>
#include <memory>
#include <QCoreApplication>
#include <QPromise>
#include <QTimer>

namespace {

struct SessionState {
    std::optional<QString> token;
    bool runOnlyLogged = false;
};

SessionState& state() {
    static SessionState s;
    return s;
}

// Said once per run; the reason never holds the token.
void noteRunOnly(const QString& reason) {
    if (state().runOnlyLogged) return;
    state().runOnlyLogged = true;
    logLine(QStringLiteral("SESSION STORE UNAVAILABLE: the session lasts for this run only (") + reason +
            QStringLiteral(")"));
}

// Waits for a keyring call. Without a keyring the session lasts for this run only: false.
// Any other failure is thrown on.
bool reachedKeyring(QFuture<void>& f) {
    try {
        f.waitForFinished();
    } catch (const CredentialStoreUnavailable& e) {
        noteRunOnly(e.reason());
        return false;
    }
    return true;
}

// The keyring's answer, or CredentialStoreUnavailable once it took longer than
// the session waits. A late answer is dropped.
template <typename T>
QFuture<T> answeredInTime(QFuture<T> call) {
    auto promise = std::make_shared<QPromise<T>>();
    auto settled = std::make_shared<bool>(false);
    promise->start();
    QTimer::singleShot(sessionTimings().keyringAnswerMs, QCoreApplication::instance(), [promise, settled] {
        if (*settled) return;
        *settled = true;
        promise->setException(
            std::make_exception_ptr(CredentialStoreUnavailable(QStringLiteral("the keyring did not answer"))));
        promise->finish();
    });
    call.then([promise, settled](QFuture<T> f) {
        if (*settled) return;
        *settled = true;
        try {
            if constexpr (std::is_void_v<T>)
                f.waitForFinished();
            else
                promise->addResult(f.result());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return promise->future();
}

QFuture<void> finished() {
    QPromise<void> p;
    p.start();
    p.finish();
    return p.future();
}

QFuture<void> takeLegacyToken() {
    const auto legacy = Preferences::instance().getString(kLegacyTokenPreference);
    if (!legacy || legacy->isEmpty()) return finished();
    const QString token = *legacy;
    state().token = token;
    return answeredInTime(credentialStore().write(kSessionTokenKey, token)).then([](QFuture<void> f) {
        try {
            if (!reachedKeyring(f)) return;
        } catch (const std::exception& e) {
            logLine(QStringLiteral("SESSION MOVE FAILED: ") + QString::fromUtf8(e.what()));
            return;
        }
        // Only now that the protected copy exists is the plain one removed.
        if (!Preferences::instance().remove(kLegacyTokenPreference))
            logLine(QStringLiteral("SESSION MOVE FAILED: the old preference could not be removed"));
    });
}

// A stored token the server declared expired, left by a removal that failed in
// an earlier run: removed now, never loaded.
QFuture<void> removeExpiredToken() {
    return answeredInTime(credentialStore().remove(kSessionTokenKey)).then([](QFuture<void> f) {
        try {
            reachedKeyring(f);
        } catch (const std::exception& e) {
            logLine(QStringLiteral("SESSION CLEAR FAILED: ") + QString::fromUtf8(e.what()));
            return;
        }
        Preferences::instance().remove(kExpiredTokenPreference);
    });
}

}  // namespace

SessionTimings& sessionTimings() {
    static SessionTimings t;
    return t;
}

SessionRevision& SessionRevision::instance() {
    static SessionRevision* r = new SessionRevision;
    return *r;
}

void SessionRevision::bump() {
    ++value_;
    Q_EMIT changed(value_);
}

std::optional<QString> sessionToken() { return state().token; }
bool hasSessionToken() { return state().token && !state().token->isEmpty(); }
int sessionRevision() { return SessionRevision::instance().value(); }

QFuture<void> loadSessionToken() {
    if (Preferences::instance().contains(kExpiredTokenPreference)) {
        state().token.reset();
        return removeExpiredToken();
    }
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    answeredInTime(credentialStore().read(kSessionTokenKey)).then([promise](QFuture<std::optional<QString>> f) {
        std::optional<QString> stored;
        try {
            stored = f.result();
        } catch (const CredentialStoreUnavailable& e) {
            noteRunOnly(e.reason());
        } catch (const std::exception& e) {
            logLine(QStringLiteral("SESSION LOAD FAILED: ") + QString::fromUtf8(e.what()));
        }
        if (stored) {
            state().token = stored;
            promise->finish();
            return;
        }
        state().token.reset();
        takeLegacyToken().then([promise](QFuture<void>) { promise->finish(); });
    });
    return promise->future();
}

QFuture<void> saveSessionToken(const QString& token) {
    state().token = token;
    return answeredInTime(credentialStore().write(kSessionTokenKey, token)).then([](QFuture<void> f) {
        // Without a keyring, or with one that refused the write or never
        // answered, the token stays in memory for this run: the session changed
        // either way, so every page built for the old one is built again. The
        // caller learns that the login will not outlast the run.
        std::exception_ptr notKept;
        try {
            f.waitForFinished();
        } catch (const CredentialStoreUnavailable& e) {
            noteRunOnly(e.reason());
            notKept = std::current_exception();
        } catch (...) {
            notKept = std::current_exception();
        }
        // The stored copy is this token now: nothing expired is left to remove.
        if (!notKept) Preferences::instance().remove(kExpiredTokenPreference);
        SessionRevision::instance().bump();
        if (notKept) std::rethrow_exception(notKept);
    });
}

QFuture<void> clearSession(SessionEnd why) {
    state().token.reset();
    return answeredInTime(credentialStore().remove(kSessionTokenKey)).then([why](QFuture<void> f) {
        Preferences& prefs = Preferences::instance();
        std::exception_ptr failure;
        try {
            reachedKeyring(f);
            if (prefs.contains(kLegacyTokenPreference) && !prefs.remove(kLegacyTokenPreference))
                throw CredentialStoreError(QStringLiteral("the old session preference could not be removed"));
        } catch (...) {
            failure = std::current_exception();
        }
        if (why == SessionEnd::expired) {
            // The server ended the session: the pages follow it now, the
            // dead stored copy goes at the next start.
            if (failure) {
                logLine(QStringLiteral("SESSION CLEAR FAILED: the expired token is removed at the next start"));
                if (!prefs.contains(kExpiredTokenPreference)) prefs.setInt(kExpiredTokenPreference, 1);
            }
            SessionRevision::instance().bump();
        } else if (!failure) {
            SessionRevision::instance().bump();
        }
        if (failure) std::rethrow_exception(failure);
    });
}

QFuture<void> restoreSessionToken(const QString& token) {
    state().token = token;
    return answeredInTime(credentialStore().write(kSessionTokenKey, token)).then([](QFuture<void> f) {
        try {
            reachedKeyring(f);
        } catch (const std::exception& e) {
            logLine(QStringLiteral("SESSION RESTORE FAILED: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            logLine(QStringLiteral("SESSION RESTORE FAILED: unknown error"));
        }
    });
}

void resetSessionForTests() {
    state().token.reset();
    state().runOnlyLogged = false;
}
