#pragma once

#include "core/ScopedOverride.h"

#include <optional>
#include <QFuture>
#include <QObject>
#include <QString>

// The one login session of the client: a bearer token held in memory and kept
// across restarts in the protected credential store (credentialStore()), under
// the key kSessionTokenKey. A token an earlier release left in the plain
// preference "auth_token" is moved there once by loadSessionToken.
//
// Where the keyring cannot be reached the token is kept for this run only and
// the log says so once; the token itself never appears in a log line.

inline const QString kSessionTokenKey = QStringLiteral("session_token");
inline const QString kLegacyTokenPreference = QStringLiteral("auth_token");
// Set while a stored token the server declared expired could not be removed:
// the next start removes it instead of loading it. Holds no secret.
inline const QString kExpiredTokenPreference = QStringLiteral("session_token_expired");

// How long a keyring call may take before the session takes the keyring for
// unreachable (a bus that never answers would otherwise hold the login or the
// start for the bus's own 25 s, or for good).
struct SessionTimings {
    int keyringAnswerMs = 8000;
};
SessionTimings& sessionTimings();
using ScopedSessionTimings = ScopedOverride<SessionTimings, sessionTimings>;

// Why a session ends: a logout the user asked for, or the server's word that the token expired.
enum class SessionEnd { loggedOut, expired };

// Observable session revision: starts at 0 at each process start and grows by
// one on every completed save and clear. Connect to `changed`.
class SessionRevision : public QObject {
    Q_OBJECT
public:
    static SessionRevision& instance();
    int value() const { return value_; }
    void bump();

Q_SIGNALS:
    void changed(int revision);

private:
    SessionRevision() = default;
    int value_ = 0;
};

std::optional<QString> sessionToken();
// True when a token is held and not empty.
bool hasSessionToken();
int sessionRevision();

// Reads the stored token (absent when nothing is stored); moves a legacy
// preference token into the store, removing the preference only after the
// write succeeded. A token marked expired is removed, not loaded. Does not
// touch the revision. Never fails.
QFuture<void> loadSessionToken();
// Sets the token at once, writes it, then bumps the revision. A write the
// keyring refused, or one that found no keyring or no answer, keeps the token
// in memory for this run, bumps all the same, and fails the future with the
// store's error (CredentialStoreUnavailable without a keyring), so that the
// caller can tell the user the login will not outlast the run.
QFuture<void> saveSessionToken(const QString& token);
// Drops the token at once, removes the stored one (and a leftover legacy
// preference), then bumps the revision. After a logout a failed removal does
// not bump and fails the future (the caller keeps the session). After an
// expiry the session is over whatever the keyring says: the revision bumps
// either way, and a stored token that could not be removed is removed at the
// next start.
QFuture<void> clearSession(SessionEnd why = SessionEnd::loggedOut);

// Puts back a token whose clearing failed (a refused logout): set at once and
// written again, without a revision bump since the session never changed. A
// failed write is logged, never thrown; the future always finishes.
QFuture<void> restoreSessionToken(const QString& token);

// Tests: forget the in-memory token and the run-only flag (the revision keeps growing).
void resetSessionForTests();
