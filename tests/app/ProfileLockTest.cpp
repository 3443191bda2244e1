/*
 * Checks that one profile folder serves one running copy of the client at a time, and that a crash
 * does not block the next start. The process tests launch real client copies on a temporary
 * profile and follow them through their output, their requests to the fake service and the files
 * they write. The plain tests use ProfileLock, Qt's QLockFile and Preferences directly in this
 * process. The lock's file may stay behind after its owner has died, so its mere existence does
 * not mean that the profile is in use.
 */
#include "core/ProfileLock.h"
#include "ClientProcess.h"
#include "core/Preferences.h"
#include "FakeService.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <sys/types.h>

namespace {

// Every file of a folder with its bytes and time of change.
QMap<QString, QString> folderState(const QString& folder) {
    // Keyed by file name, with the change time in milliseconds and the content in Base64 as the
    // value. A file rewritten with the same bytes therefore still shows up as a change, as long as
    // its time moved. Subfolders are not looked at.
    QMap<QString, QString> state;
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QFile file(f.filePath());
        file.open(QIODevice::ReadOnly);
        state.insert(f.fileName(),
                     QString::number(f.lastModified().toMSecsSinceEpoch()) + QStringLiteral(" ") +
                         QString::fromLatin1(file.readAll().toBase64()));
    }
    return state;
}

class ProfileLockProcesses : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GT(service.start(), 0); }
    void TearDown() override { service.stop(); }

    size_t configRequests() const { return service.requestsTo("/app_config.json").size(); }
    // A started copy has fetched the remote configuration and saved its addresses.
    bool startedOnProfile(size_t requestsBefore) {
        // Both conditions are needed: preferences.json may be left from an earlier copy, and then
        // only a request beyond requestsBefore shows that the new copy has started.
        return waitUntil(
            [&] {
                return configRequests() > requestsBefore &&
                    QFileInfo::exists(profile.filePath(QStringLiteral("preferences.json")));
            },
            30000);
    }

    FakeService service;
    QTemporaryDir profile;
};

TEST_F(ProfileLockProcesses, SecondCopyOnTheSameProfileIsRefusedAndWritesNothing) {
    ClientProcess first(profile.path(), service);
    ASSERT_TRUE(startedOnProfile(0)) << first.output().toStdString();
    ASSERT_TRUE(QFileInfo::exists(profile.filePath(ProfileLock::kFileName)));
    // The first copy is held still, so that every change seen is the second's.
    ASSERT_EQ(::kill(pid_t(first.process().processId()), SIGSTOP), 0);
    // Taken after the stop signal, since the first copy could otherwise still write between the
    // two snapshots. A stopped process stays alive, so its hold on the profile remains.
    const QMap<QString, QString> before = folderState(profile.path());

    ClientProcess second(profile.path(), service);
    ASSERT_TRUE(second.waitForOutput("PROFILE IN USE: ")) << second.output().toStdString();
    // The refused copy waits on its Persian message: it never started, asked
    // nothing of the service and left the profile exactly as it was.
    EXPECT_EQ(second.process().state(), QProcess::Running);
    // The one request is the first copy's own; a second would mean that the refused copy had begun
    // to start.
    EXPECT_EQ(configRequests(), 1u);
    // The lock file is part of the snapshot as well, so the refused copy may not rewrite even
    // that.
    EXPECT_TRUE(folderState(profile.path()) == before);
    ::kill(pid_t(first.process().processId()), SIGCONT);
    EXPECT_EQ(first.process().state(), QProcess::Running);
}

TEST_F(ProfileLockProcesses, CopyKilledHardLeavesALockTheNextStartRecovers) {
    {
        ClientProcess crashed(profile.path(), service);
        ASSERT_TRUE(startedOnProfile(0)) << crashed.output().toStdString();
        crashed.killHard();
    }
    // The killed copy had no chance to clean up, so the next start really meets a leftover lock
    // file.
    ASSERT_TRUE(QFileInfo::exists(profile.filePath(ProfileLock::kFileName)));
    // What a kill in the middle of a preference write leaves beside the file.
    const QString temporary = profile.filePath(QStringLiteral("preferences.json.Ab3xZ9"));
    // Unlike the temporary, this name must survive the next start: a quarantined file keeps the
    // content that could not be used.
    const QString quarantined = profile.filePath(QStringLiteral("preferences.json.corrupt-1700000000000"));
    for (const QString& path : {temporary, quarantined}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\"half\":");
    }

    ClientProcess next(profile.path(), service);
    // The killed copy made the first request and left preferences.json behind, so this waits for a
    // second request.
    ASSERT_TRUE(startedOnProfile(1)) << next.output().toStdString();
    EXPECT_FALSE(next.output().contains("PROFILE IN USE"));
    EXPECT_FALSE(QFileInfo::exists(temporary));
    EXPECT_TRUE(QFileInfo::exists(quarantined));
}

TEST(ProfileLock, HeldLockRefusesASecondHolderUntilReleased) {
    QTemporaryDir folder;
    // This folder does not exist yet, so taking the lock must also work on a profile that has
    // never been used.
    const QString profile = folder.filePath(QStringLiteral("new-profile"));
    auto first = std::make_unique<ProfileLock>(profile);
    ASSERT_TRUE(first->tryAcquire());
    ProfileLock second(profile);
    EXPECT_FALSE(second.tryAcquire());
    // Destroying the holder is what releases the lock; the second object can then take it without
    // being created anew.
    first.reset();
    EXPECT_TRUE(second.tryAcquire());
}

// A copy of an older release locks the profile with Qt's lock file: each copy refuses the other.
TEST(ProfileLock, OlderReleasesLockAndThisOneExcludeEachOther) {
    QTemporaryDir folder;
    const QString lockFile = QDir(folder.path()).filePath(ProfileLock::kFileName);
    {
        // The older lock lives until the end of this block, where its destructor unlocks the file
        // and clears the way for the opposite order below.
        QLockFile older(lockFile);
        ASSERT_TRUE(older.tryLock(0));
        ProfileLock current(folder.path());
        EXPECT_FALSE(current.tryAcquire());
    }
    ProfileLock current(folder.path());
    ASSERT_TRUE(current.tryAcquire());
    QLockFile older(lockFile);
    EXPECT_FALSE(older.tryLock(0));
    // Tells a lock held by another apart from a failure to create the file, which would also make
    // tryLock return false.
    EXPECT_EQ(older.error(), QLockFile::LockFailedError);
}

TEST(ProfileLock, StaleTemporariesGoAndEverythingElseStays) {
    QTemporaryDir folder;
    Preferences prefs(folder.filePath(QStringLiteral("preferences.json")));
    ASSERT_TRUE(prefs.setString(QStringLiteral("k"), QStringLiteral("v")));
    // A stale temporary is the preference file's name, a dot and exactly six letters or digits.
    // The names to be kept each miss that in one way: a longer suffix with a hyphen, five
    // characters, seven characters, another base name, or an unrelated file.
    const QStringList stale = {QStringLiteral("preferences.json.aB3dE9"), QStringLiteral("preferences.json.000000")};
    const QStringList kept = {QStringLiteral("preferences.json.corrupt-1700000000000"),
                              QStringLiteral("preferences.json.aB3dE"), QStringLiteral("preferences.json.aB3dE9x"),
                              QStringLiteral("other.json.aB3dE9"), QStringLiteral("kavoro.lock")};
    for (const QString& name : stale + kept) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Returns the number of files removed, here 2.
    EXPECT_EQ(prefs.removeStaleTemporaries(), int(stale.size()));
    for (const QString& name : stale) EXPECT_FALSE(QFileInfo::exists(folder.filePath(name))) << name.toStdString();
    for (const QString& name : kept) EXPECT_TRUE(QFileInfo::exists(folder.filePath(name))) << name.toStdString();
    EXPECT_EQ(prefs.getString(QStringLiteral("k")), QStringLiteral("v"));
}

}  // namespace
