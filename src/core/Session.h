#pragma once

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
// write succeeded. Does not touch the revision. Never fails.
QFuture<void> loadSessionToken();
// Sets the token at once, writes it, then bumps the revision. A refused write
// keeps the token in memory for this run, bumps all the same, and fails the
// future with the store's error, so that the caller can tell the user.
QFuture<void> saveSessionToken(const QString& token);
// Drops the token at once, removes the stored one (and a leftover legacy
// preference), then bumps the revision. A failed removal does not bump and
// fails the future.
QFuture<void> clearSession();

// Puts back a token whose clearing failed (a refused logout): set at once and
// written again, without a revision bump since the session never changed. A
// failed write is logged, never thrown; the future always finishes.
QFuture<void> restoreSessionToken(const QString& token);

// Tests: forget the in-memory token and the run-only flag (the revision keeps growing).
void resetSessionForTests();
