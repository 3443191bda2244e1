#include "core/Session.h"

#include "core/CredentialStore.h"
#include "core/Log.h"
#include "core/Preferences.h"

#include <exception>
#include <QPromise>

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
    return credentialStore().write(kSessionTokenKey, token).then([](QFuture<void> f) {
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

}  // namespace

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
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    credentialStore().read(kSessionTokenKey).then([promise](QFuture<std::optional<QString>> f) {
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
    return credentialStore().write(kSessionTokenKey, token).then([](QFuture<void> f) {
        // Without a keyring, or with one that refused the write, the token stays
        // in memory for this run: the session changed either way, so every page
        // built for the old one is built again.
        std::exception_ptr refused;
        try {
            reachedKeyring(f);
        } catch (...) {
            refused = std::current_exception();
        }
        SessionRevision::instance().bump();
        if (refused) std::rethrow_exception(refused);
    });
}

QFuture<void> clearSession() {
    state().token.reset();
    return credentialStore().remove(kSessionTokenKey).then([](QFuture<void> f) {
        reachedKeyring(f);
        Preferences& prefs = Preferences::instance();
        if (prefs.contains(kLegacyTokenPreference) && !prefs.remove(kLegacyTokenPreference))
            throw CredentialStoreError(QStringLiteral("the old session preference could not be removed"));
        SessionRevision::instance().bump();
    });
}

QFuture<void> restoreSessionToken(const QString& token) {
    state().token = token;
    return credentialStore().write(kSessionTokenKey, token).then([](QFuture<void> f) {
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
