#include "DownloadEndToEndFixture.h"

#include "features/downloads/worker/SegmentFiles.h"

#include <QFileInfo>

using namespace downloads;

using namespace end_to_end;

// A file that someone put at a paused task's target is never cut, deleted or
// appended to: the task starts over beside it under a free name.

namespace {

class TargetReplacedWhilePaused : public DownloadManagerEndToEnd {
protected:
    void SetUp() override {
        DownloadManagerEndToEnd::SetUp();
        // The held answers below must not count as a stall before the pause.
        DownloadWorkerTimings t = downloadWorkerTimings();
        t.stallTimeoutMs = 600000;
        setDownloadWorkerTimings(t);
    }

    // Adds the task and pauses it once `held` bytes are on disk (the service holds the rest).
    QString addAndPauseAt(const QString& url, const QString& title, qint64 held) {
        EXPECT_TRUE(manager.addDownloadTask(url, title, "1080p", dir.path()));
        const QString id = manager.taskAt(0).id;
        EXPECT_TRUE(waitUntil([&] { return manager.findDownloadTask(id)->receivedBytes == held; }, 15000))
            << manager.findDownloadTask(id)->receivedBytes;
        manager.pauseDownload(id);
        EXPECT_TRUE(waitUntil([&] { return !manager.activeWorkerIds().contains(id); }, 15000));
        EXPECT_EQ(manager.findDownloadTask(id)->status, DownloadStatus::paused);
        return id;
    }
    bool waitSettled(const QString& id) {
        return waitUntil(
            [&] {
                const auto t = manager.findDownloadTask(id);
                return t && !isActiveDownloadStatus(t->status) && !manager.hasRetryTimer(id);
            },
            30000);
    }
    static void putFile(const QString& path, const QByteArray& data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(data), data.size());
    }
    static QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

struct ReplacedCase {
    const char* name;
    qint64 size;
    const char* query;  // the service holds each answer after these many bytes, for the first run only
    qint64 held;  // bytes on disk at the pause
    qint64 foreignSize;
};

void PrintTo(const ReplacedCase& c, std::ostream* os) { *os << c.name; }

class TargetReplacedCases : public TargetReplacedWhilePaused, public ::testing::WithParamInterface<ReplacedCase> {};

TEST_P(TargetReplacedCases, TheUsersFileStaysAndTheDownloadCompletesBesideIt) {
    const ReplacedCase c = GetParam();
    manager.applyDownloadSettings(1, 4, 0);
    const QString url = base + "/files/" + c.name + ".mkv?size=" + QString::number(c.size) + c.query;
    const QString id = addAndPauseAt(url, QString::fromLatin1(c.name), c.held);
    const QString first = manager.findDownloadTask(id)->savePath;

    QByteArray own(int(c.foreignSize), 'u');
    own.replace(0, 9, "user file");
    putFile(first, own);
    manager.resumeDownload(id);
    ASSERT_TRUE(waitSettled(id));

    const DownloadTask t = *manager.findDownloadTask(id);
    ASSERT_EQ(t.status, DownloadStatus::completed) << t.errorMessage.value_or("").toStdString();
    EXPECT_EQ(contents(first), own);
    EXPECT_EQ(QFileInfo(t.savePath).fileName(), QString::fromLatin1(c.name) + QStringLiteral(" (2).mkv"));
    EXPECT_EQ(t.receivedBytes, c.size);
    EXPECT_EQ(fileSha(t.savePath), expectedSha(fs, std::string(c.name) + ".mkv", c.size));
    for (const QString& f : {first + ".kvdl", first + ".part0", t.savePath + ".kvdl", t.savePath + ".part0"})
        EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    joinFinishedDownloadWorkers(5000);
}

INSTANTIATE_TEST_SUITE_P(
    PausedTasks, TargetReplacedCases,
    ::testing::Values(
        // One stream (its first answer held): a larger file of the user's copied over the
        // 65,536 bytes it held.
        ReplacedCase{"single", 300000, "&stallAfter=65536&stallFirst=1", 65536, 600000},
        // Segments (probe and four parts held; the probe's answer began the first part):
        // a smaller file, then one as large as the whole.
        ReplacedCase{"smaller", 8388608, "&stallAfter=300000&stallFirst=5", kCarriedFileBytes + 4 * 300000, 1000},
        ReplacedCase{"larger", 8388608, "&stallAfter=300000&stallFirst=5", kCarriedFileBytes + 4 * 300000, 8388608}),
    [](const ::testing::TestParamInfo<ReplacedCase>& info) { return std::string(info.param.name); });

TEST_F(TargetReplacedWhilePaused, CancellingLeavesTheUsersFileInPlace) {
    const QString url = base + "/files/gone.mkv?size=300000&stallAfter=65536&stallFirst=2";
    const QString id = addAndPauseAt(url, QStringLiteral("gone"), 65536);
    const QString path = manager.findDownloadTask(id)->savePath;
    putFile(path, QByteArray(600000, 'u'));
    manager.cancelDownload(id);
    ASSERT_EQ(manager.findDownloadTask(id)->status, DownloadStatus::cancelled);
    EXPECT_EQ(contents(path), QByteArray(600000, 'u'));
    EXPECT_FALSE(QFile::exists(path + ".kvdl"));
}

TEST_F(TargetReplacedWhilePaused, ItsOwnUntouchedFileResumesWhereItStopped) {
    const QString url = base + "/files/mine.mkv?size=300000&stallAfter=65536&stallFirst=2";
    const QString id = addAndPauseAt(url, QStringLiteral("mine"), 65536);
    const QString path = manager.findDownloadTask(id)->savePath;
    manager.resumeDownload(id);
    ASSERT_TRUE(waitSettled(id));
    const DownloadTask t = *manager.findDownloadTask(id);
    ASSERT_EQ(t.status, DownloadStatus::completed) << t.errorMessage.value_or("").toStdString();
    EXPECT_EQ(t.savePath, path);
    EXPECT_EQ(fileSha(path), expectedSha(fs, "mine.mkv", 300000));
    // The second run asked only for the rest (with its overlap when there are no validators).
    const auto requests = fs.requestsTo("/files/mine.mkv");
    ASSERT_FALSE(requests.empty());
    const auto range = requests.back().headers.find("Range");
    ASSERT_NE(range, requests.back().headers.end());
    EXPECT_EQ(range->second, "bytes=65536-");
    joinFinishedDownloadWorkers(5000);
}

}  // namespace
