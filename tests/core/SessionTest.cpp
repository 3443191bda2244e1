/*
 * Checks how a session token is saved, loaded, cleared and restored, and when the session revision
 * moves. The tests compare four places: the token in memory, the copy in an in-memory keyring, the
 * preferences with a legacy token or an expiry mark, and the log. Saving moves the revision even
 * if the keyring refuses, loading and restoring do not, and clearing does unless the removal fails
 * on an ordinary logout. resetSessionForTests plays the part of a program restart: the token in
 * memory goes, while keyring and preferences stay. A separate table checks how keyring errors are
 * sorted into missing and refusing.
 */
#include "core/Preferences.h"
#include "CoreTestFixture.h"

#include <qt6keychain/keychain.h>

namespace {

class SessionTest : public CoreServiceTest {
protected:
    // Counts the emitted signals, so that a test can check them next to the revision number.
    int revisionSignals = 0;
    void SetUp() override {
        CoreServiceTest::SetUp();
        // The context object ties the connection to the fixture: once it is destroyed the lambda
        // is no longer called, and it cannot touch a counter that is gone.
        QObject::connect(&SessionRevision::instance(), &SessionRevision::changed, &context,
                         [this] { ++revisionSignals; });
    }
    // Serves both ways: to find a note that must be logged, and to prove that a token's text never
    // was.
    bool logMentions(const QString& text) const {
        for (const auto& l : logLines)
            if (l.contains(text)) return true;
        return false;
    }
    QObject context;
};

TEST_F(SessionTest, SaveThenClearBumpsTwiceAndLeavesNothingStored) {
    // Revisions are compared with a starting value, because the counter is shared and need not
    // begin at zero here.
    const int before = sessionRevision();
    settle(saveSessionToken(QStringLiteral("secret-token")));
    EXPECT_TRUE(hasSessionToken());
    EXPECT_EQ(keyring->stored(kSessionTokenKey), QStringLiteral("secret-token"));
    EXPECT_FALSE(Preferences::instance().contains(kLegacyTokenPreference));
    settle(clearSession());
    // One step for the save and one for the clear, each with its own signal.
    EXPECT_EQ(sessionRevision(), before + 2);
    EXPECT_EQ(revisionSignals, 2);
    EXPECT_FALSE(hasSessionToken());
    EXPECT_FALSE(sessionToken());
    EXPECT_FALSE(keyring->stored(kSessionTokenKey));
    EXPECT_FALSE(Preferences::instance().contains(kLegacyTokenPreference));
    EXPECT_FALSE(logMentions(QStringLiteral("secret-token")));
}

// Clearing covers the legacy preference too, even when no login came before. A token left there
// would be picked up by the next load.
TEST_F(SessionTest, ClearRemovesALeftoverLegacyPreference) {
    ASSERT_TRUE(Preferences::instance().setString(kLegacyTokenPreference, QStringLiteral("old")));
    settle(clearSession());
    EXPECT_FALSE(Preferences::instance().contains(kLegacyTokenPreference));
}

TEST_F(SessionTest, LoadReadsTheStoredToken) {
    keyring->put(kSessionTokenKey, QStringLiteral("stored"));
    const int before = sessionRevision();
    settle(loadSessionToken());
    EXPECT_EQ(sessionToken(), QStringLiteral("stored"));
    // Loading brings back the session that already existed, so nothing built for it has to be
    // rebuilt.
    EXPECT_EQ(sessionRevision(), before);
}

// An entry that exists but holds an empty text must not pass for a login.
TEST_F(SessionTest, StoredEmptyTokenCountsAsLoggedOut) {
    keyring->put(kSessionTokenKey, QString());
    settle(loadSessionToken());
    EXPECT_FALSE(hasSessionToken());
}

TEST_F(SessionTest, LegacyPreferenceTokenMovesOnce) {
    ASSERT_TRUE(Preferences::instance().setString(kLegacyTokenPreference, QStringLiteral("legacy-token")));
    const int before = sessionRevision();
    settle(loadSessionToken());
    EXPECT_EQ(sessionToken(), QStringLiteral("legacy-token"));
    // The token has moved: it is now in the keyring and gone from the preferences. The revision
    // stays, since it is still the same session.
    EXPECT_EQ(keyring->stored(kSessionTokenKey), QStringLiteral("legacy-token"));
    EXPECT_FALSE(Preferences::instance().contains(kLegacyTokenPreference));
    EXPECT_EQ(sessionRevision(), before);

    // A second start reads the protected copy and writes nothing more.
    resetSessionForTests();
    // Counted after the move and before the second load, so an equal count afterwards shows that
    // the load wrote nothing.
    const int writes = keyring->writeCount();
    settle(loadSessionToken());
    EXPECT_EQ(sessionToken(), QStringLiteral("legacy-token"));
    EXPECT_EQ(keyring->writeCount(), writes);
}

// With both copies present, the keyring's is the one used, so an old preference cannot replace a
// newer login.
TEST_F(SessionTest, StoredTokenWinsOverLegacyPreference) {
    keyring->put(kSessionTokenKey, QStringLiteral("new"));
    ASSERT_TRUE(Preferences::instance().setString(kLegacyTokenPreference, QStringLiteral("old")));
    settle(loadSessionToken());
    EXPECT_EQ(sessionToken(), QStringLiteral("new"));
}

TEST_F(SessionTest, LegacyPreferenceStaysWhenTheProtectedWriteFails) {
    ASSERT_TRUE(Preferences::instance().setString(kLegacyTokenPreference, QStringLiteral("legacy-token")));
    // In both modes the move cannot finish. The token still works for this run, and the preference
    // has to stay because it is the only copy that survives a restart.
    for (auto mode : {MemoryCredentialStore::Mode::unavailable, MemoryCredentialStore::Mode::failing}) {
        resetSessionForTests();
        keyring->setMode(mode);
        settle(loadSessionToken());
        EXPECT_EQ(sessionToken(), QStringLiteral("legacy-token"));
        EXPECT_EQ(Preferences::instance().getString(kLegacyTokenPreference), QStringLiteral("legacy-token"));
    }
    keyring->setMode(MemoryCredentialStore::Mode::working);
    // The third way to fail: the store answers, but refuses the write. The preference must stay
    // here as well.
    keyring->setFailWrites(true);
    resetSessionForTests();
    settle(loadSessionToken());
    EXPECT_TRUE(Preferences::instance().contains(kLegacyTokenPreference));
    EXPECT_FALSE(logMentions(QStringLiteral("legacy-token")));
}

TEST_F(SessionTest, WithoutAKeyringTheSessionLastsForTheRunAndIsLoggedOnce) {
    keyring->setMode(MemoryCredentialStore::Mode::unavailable);
    const int before = sessionRevision();
    settle(loadSessionToken());
    EXPECT_FALSE(hasSessionToken());
    auto save = saveSessionToken(QStringLiteral("run-only-token"));
    settle(save);
    // The login holds, and its caller learns that it will not outlast the run.
    EXPECT_TRUE(failureOf<CredentialStoreUnavailable>(save));
    EXPECT_TRUE(hasSessionToken());
    EXPECT_EQ(sessionRevision(), before + 1);
    settle(saveSessionToken(QStringLiteral("run-only-token-2")));
    settle(clearSession());
    // Two saves and one clear make three steps. With no keyring at all the clear still counts as
    // done, unlike a clear that the keyring refuses.
    EXPECT_EQ(sessionRevision(), before + 3);
    EXPECT_FALSE(hasSessionToken());

    int notes = 0;
    for (const auto& l : logLines) {
        if (l.startsWith(QStringLiteral("SESSION STORE UNAVAILABLE: "))) ++notes;
        // This text is also the beginning of the second token, so one check covers both.
        EXPECT_FALSE(l.contains(QStringLiteral("run-only-token")));
    }
    // The load, both saves and the clear all met the missing keyring, yet only one note is logged.
    EXPECT_EQ(notes, 1);
    EXPECT_FALSE(Preferences::instance().contains(kLegacyTokenPreference));
}

// A refused write keeps the session for this run, as without a keyring: the
// revision moves so that pages built for the old session are rebuilt, and the
// future fails so that the login can tell the user.
TEST_F(SessionTest, ARefusedWriteKeepsTheSessionForTheRunAndBumps) {
    keyring->setFailWrites(true);
    const int before = sessionRevision();
    auto save = saveSessionToken(QStringLiteral("t"));
    settle(save);
    EXPECT_TRUE(failureOf<CredentialStoreError>(save));
    EXPECT_EQ(sessionToken(), QStringLiteral("t"));
    EXPECT_EQ(sessionRevision(), before + 1);
}

TEST_F(SessionTest, FailedRemovalDropsTheTokenWithoutBumping) {
    loginWith(QStringLiteral("t"));
    // Read after the login, whose own step must not be counted.
    const int before = sessionRevision();
    keyring->setMode(MemoryCredentialStore::Mode::failing);
    auto clear = clearSession();
    settle(clear);
    EXPECT_TRUE(failed(clear));
    // The token leaves memory even though the removal failed, but the revision stays, which keeps
    // the way open for restoring the same session.
    EXPECT_FALSE(hasSessionToken());
    EXPECT_EQ(sessionRevision(), before);

    // A legacy preference that cannot be removed also fails the clear.
    keyring->setMode(MemoryCredentialStore::Mode::working);
    // Written while writes still work; only then are they made to fail, so that the removal is
    // what goes wrong.
    ASSERT_TRUE(Preferences::instance().setString(kLegacyTokenPreference, QStringLiteral("old")));
    Preferences::instance().setFailWrites(true);
    auto clear2 = clearSession();
    settle(clear2);
    Preferences::instance().setFailWrites(false);
    EXPECT_TRUE(failed(clear2));
    EXPECT_EQ(sessionRevision(), before);
}

// The server's expiry ends the session on screen whatever the keyring says; a
// stored copy that could not be removed goes at the next start, never loaded.
TEST_F(SessionTest, AnExpiryBumpsEvenWhenTheRemovalFailsAndTheNextStartRemovesTheToken) {
    loginWith(QStringLiteral("dead-token"));
    const int before = sessionRevision();
    // Only removals are refused, so the login above could store its token and the copy stays
    // behind.
    keyring->setFailRemovals(true);
    auto clear = clearSession(SessionEnd::expired);
    settle(clear);
    EXPECT_TRUE(failed(clear));
    EXPECT_FALSE(hasSessionToken());
    // An ordinary clear would leave the revision alone after this failure; an expiry moves it
    // regardless.
    EXPECT_EQ(sessionRevision(), before + 1);
    // The mark is kept in the preferences, so it outlasts the restart and tells the next load to
    // discard the stored token.
    EXPECT_TRUE(Preferences::instance().contains(kExpiredTokenPreference));
    EXPECT_EQ(keyring->stored(kSessionTokenKey), QStringLiteral("dead-token"));

    // The next start, with the keyring still refusing: nothing loaded, the mark kept.
    resetSessionForTests();
    settle(loadSessionToken());
    EXPECT_FALSE(hasSessionToken());
    EXPECT_TRUE(Preferences::instance().contains(kExpiredTokenPreference));
    // A start with a keyring that removes: gone, and the mark with it.
    keyring->setFailRemovals(false);
    // Called without another reset: the load before left no token in memory, and the mark is still
    // there to be acted on.
    settle(loadSessionToken());
    EXPECT_FALSE(hasSessionToken());
    EXPECT_FALSE(keyring->stored(kSessionTokenKey));
    EXPECT_FALSE(Preferences::instance().contains(kExpiredTokenPreference));
    EXPECT_FALSE(logMentions(QStringLiteral("dead-token")));
}

// A new login the keyring kept leaves nothing for the next start to remove.
TEST_F(SessionTest, AKeptLoginAfterAFailedExpiryRemovalIsLoadedAtTheNextStart) {
    loginWith(QStringLiteral("dead-token"));
    keyring->setFailRemovals(true);
    settle(clearSession(SessionEnd::expired));
    keyring->setFailRemovals(false);
    settle(saveSessionToken(QStringLiteral("fresh-token")));
    // The mark has to go once the new token is stored. If it stayed, the next load would treat the
    // fresh token as the expired one and remove it.
    EXPECT_FALSE(Preferences::instance().contains(kExpiredTokenPreference));
    resetSessionForTests();
    settle(loadSessionToken());
    EXPECT_EQ(sessionToken(), QStringLiteral("fresh-token"));
}

// A keyring bus that never answers holds neither the login nor the start: the
// session waits a few seconds, then lasts for the run as without a keyring.
TEST_F(SessionTest, AKeyringThatNeverAnswersIsGivenUpOn) {
    SessionTimings waits;
    // Shortens the wait for an answer to 200 ms, so that the test does not sit through the normal
    // one.
    waits.keyringAnswerMs = 200;
    ScopedSessionTimings scoped(waits);
    keyring->setMode(MemoryCredentialStore::Mode::hanging);
    const int before = sessionRevision();
    auto save = saveSessionToken(QStringLiteral("run-only-token"));
    EXPECT_TRUE(failureOf<CredentialStoreUnavailable>(save));
    EXPECT_TRUE(hasSessionToken());
    EXPECT_EQ(sessionRevision(), before + 1);
    resetSessionForTests();
    auto load = loadSessionToken();
    // The load has to finish by itself although the store never answers, and it ends without a
    // token.
    EXPECT_TRUE(waitForFuture(load));
    EXPECT_FALSE(hasSessionToken());
    EXPECT_TRUE(logMentions(QStringLiteral("SESSION STORE UNAVAILABLE")));
}

TEST_F(SessionTest, InMemoryTokenChangesBeforeTheWriteCompletes) {
    // The change is visible at once, before the store answers.
    auto save = saveSessionToken(QStringLiteral("early"));
    EXPECT_TRUE(hasSessionToken());
    settle(save);
    auto clear = clearSession();
    // Checked before settle: the token is already gone from memory while the removal may still be
    // running.
    EXPECT_FALSE(hasSessionToken());
    settle(clear);
}

TEST(KeyringErrors, OnlyAMissingKeyringServiceMeansRunOnly) {
    using QKeychain::Error;
    struct Case {
        Error error;
        const char* message;
        KeyringFailure expected;
    };
    // NoBackendAvailable and NotImplemented mean a missing service whatever the message says.
    // OtherError covers many causes, so there the message decides: signs of an unreachable bus or
    // secret service count as unavailable, and an unknown or empty text counts as refused. The
    // remaining codes come from a keyring that did answer, so they are refused.
    const Case cases[] = {
        {QKeychain::NoBackendAvailable, "No keychain service available", KeyringFailure::unavailable},
        {QKeychain::NotImplemented, "", KeyringFailure::unavailable},
        {QKeychain::OtherError, "Cannot autolaunch D-Bus without X11 $DISPLAY", KeyringFailure::unavailable},
        {QKeychain::OtherError,
         "org.freedesktop.DBus.Error.ServiceUnknown: The name org.freedesktop.secrets was not "
         "provided by any .service files",
         KeyringFailure::unavailable},
        {QKeychain::OtherError, "Did not receive a reply.", KeyringFailure::unavailable},
        {QKeychain::OtherError, "Not connected to D-Bus server", KeyringFailure::unavailable},
        // A desktop without the bus launcher: the message quotes the program's name.
        {QKeychain::OtherError,
         "Failed to execute child process \xe2\x80\x9c"
         "dbus-launch\xe2\x80\x9d (No such file or directory)",
         KeyringFailure::unavailable},
        {QKeychain::OtherError, "Could not open wallet", KeyringFailure::refused},
        {QKeychain::OtherError, "Unknown error", KeyringFailure::refused},
        {QKeychain::OtherError, "", KeyringFailure::refused},
        {QKeychain::AccessDenied, "Access to keychain denied", KeyringFailure::refused},
        {QKeychain::AccessDeniedByUser, "Cancelled by the user", KeyringFailure::refused},
        {QKeychain::CouldNotDeleteEntry, "Could not delete entry", KeyringFailure::refused},
        {QKeychain::EntryNotFound, "Entry not found", KeyringFailure::refused},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classifyKeyringError(c.error, QString::fromLatin1(c.message)), c.expected)
            << c.error << " " << c.message;
}

// After a refused logout the token can be put back as if nothing had happened. Neither the clear
// nor the restore moves the revision, so what was built for this session stays valid.
TEST_F(SessionTest, RestoringAfterARefusedClearKeepsTheRevision) {
    loginWith(QStringLiteral("kept-token"));
    const int before = sessionRevision();
    keyring->setFailRemovals(true);
    auto clear = clearSession();
    settle(clear);
    EXPECT_TRUE(failureOf<CredentialStoreError>(clear));
    EXPECT_EQ(sessionRevision(), before);

    settle(restoreSessionToken(QStringLiteral("kept-token")));
    EXPECT_EQ(sessionToken(), QStringLiteral("kept-token"));
    EXPECT_EQ(keyring->stored(kSessionTokenKey), QStringLiteral("kept-token"));
    EXPECT_EQ(sessionRevision(), before);
    EXPECT_EQ(revisionSignals, 1);  // the login only

    // A restore the keyring refuses too is logged, still without a bump, and the token stays for the run.
    keyring->setMode(MemoryCredentialStore::Mode::failing);
    auto restore = restoreSessionToken(QStringLiteral("kept-token"));
    settle(restore);
    // Unlike a save, a restore does not pass the refusal on through its future; the log line is
    // the only sign of it.
    EXPECT_FALSE(failed(restore));
    EXPECT_TRUE(logMentions(QStringLiteral("SESSION RESTORE FAILED")));
    EXPECT_FALSE(logMentions(QStringLiteral("kept-token")));
    EXPECT_EQ(sessionToken(), QStringLiteral("kept-token"));
    EXPECT_EQ(sessionRevision(), before);
}

}  // namespace
