#include "core/Preferences.h"
#include "DownloadEndToEndFixture.h"
#include "features/downloads/manager/DownloadRegistry.h"
#include "features/downloads/manager/DownloadTask.h"

#include <nlohmann/json.hpp>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

using namespace downloads;

using namespace end_to_end;

// Two clients on one download folder (two profiles, two users of one computer):
// neither writes into the other's film nor deletes it. The second client runs
// in a process of its own, as it would.

namespace {

constexpr char kFolderVariable[] = "KAVORO_SECOND_CLIENT_FOLDER";
constexpr char kUrlVariable[] = "KAVORO_SECOND_CLIENT_URL";
constexpr qint64 kTwinSize = 8388608;

DownloadTask pausedTwin(const QString& id, const QString& url, const QString& folder) {
    DownloadTask t;
    t.id = id;
    t.title = QStringLiteral("Twin");
    t.url = url;
    t.savePath = folder + QStringLiteral("/Twin.mkv");
    t.status = DownloadStatus::paused;
    t.segmentCount = 1;
    return t;
}

}  // namespace

// The second client: two tasks it had added for the same title while the folder was
// empty, as the first client did; the first client's run now holds the target.
TEST_F(DownloadManagerEndToEnd, DISABLED_SecondClientOnTheSameFolder) {
    const QString folder = qEnvironmentVariable(kFolderVariable);
    const QString url = qEnvironmentVariable(kUrlVariable);
    ASSERT_FALSE(folder.isEmpty());
    const QString twin = folder + QStringLiteral("/Twin.mkv");
    const DownloadTask started = pausedTwin(QStringLiteral("1800000000000_1"), url, folder);
    const DownloadTask waiting = pausedTwin(QStringLiteral("1800000000000_0"), url, folder);
    Preferences::instance().setString(
        kDownloadRegistryKey,
        QString::fromStdString(
            nlohmann::ordered_json::array({downloadTaskToJson(started), downloadTaskToJson(waiting)}).dump()));
    manager.startDownloadManager();
    manager.applyDownloadSettings(1, 1, 0);
    ASSERT_EQ(manager.taskCount(), 2);

    // The target is busy: the run goes under a free name and fetches this client's film.
    manager.resumeDownload(started.id);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto t = manager.findDownloadTask(started.id);
            return t && t->status == DownloadStatus::completed && manager.activeWorkerIds().isEmpty();
        },
        30000));
    const DownloadTask done = *manager.findDownloadTask(started.id);
    EXPECT_EQ(done.savePath, folder + QStringLiteral("/Twin (2).mkv"));
    EXPECT_EQ(fileSha(done.savePath), expectedSha(fs, "TwinB.bin", kTwinSize));

    // Cancelling the task that still names the busy target deletes nothing of the other client's.
    const QStringList before = QDir(folder).entryList(QDir::Files);
    manager.cancelDownload(waiting.id);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), before);
    EXPECT_TRUE(QFileInfo::exists(twin + QStringLiteral(".kvlock")));
    // Its own film goes with its own cancel.
    manager.cancelDownload(done.id);
    EXPECT_FALSE(QFileInfo::exists(done.savePath));
}

TEST_F(DownloadManagerEndToEnd, TwoClientsOnOneFolderNeverShareOrDeleteAFilm) {
    if (qEnvironmentVariableIsSet(kFolderVariable)) GTEST_SKIP() << "the second client's own copy";
    manager.applyDownloadSettings(1, 1, 0);
    // The first client's run has taken its target and waits for the server's first answer.
    auto hold = fs.holdRoute("/files/TwinA.bin");
    ASSERT_TRUE(
        manager.addDownloadTask(base + "/files/TwinA.bin?size=8388608", QStringLiteral("Twin"), "1080p", dir.path()));
    ASSERT_TRUE(waitUntil([&] { return hold->held(); }, 10000));

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kFolderVariable), dir.path());
    env.insert(QString::fromLatin1(kUrlVariable), base + "/files/TwinB.bin?size=8388608");
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=DownloadManagerEndToEnd.DISABLED_SecondClientOnTheSameFolder")});
    ASSERT_TRUE(second.waitForFinished(120000));
    const std::string output = QString::fromUtf8(second.readAll()).toStdString();
    ASSERT_EQ(second.exitCode(), 0) << output;
    ASSERT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;

    hold->release();
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto tasks = manager.downloadTasksSnapshot();
            return !tasks.empty() && tasks.front().status == DownloadStatus::completed &&
                manager.activeWorkerIds().isEmpty();
        },
        30000));
    const DownloadTask mine = manager.downloadTasksSnapshot().front();
    EXPECT_EQ(mine.savePath, dir.path() + QStringLiteral("/Twin.mkv"));
    EXPECT_EQ(fileSha(mine.savePath), expectedSha(fs, "TwinA.bin", kTwinSize));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Twin.mkv")});
}
