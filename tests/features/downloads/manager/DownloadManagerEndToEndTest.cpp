#include "core/TextUtils.h"
#include "DownloadEndToEndFixture.h"
#include "features/downloads/manager/DownloadRetryPolicy.h"
#include "features/downloads/ui/DownloadFormat.h"
#include "features/downloads/worker/SegmentFiles.h"

#include <QFileInfo>
#include <QUrl>

using namespace downloads;

using namespace end_to_end;

// Real worker threads against the local service: a segmented file, a single
// stream and a throttled one that is paused and resumed on the way.
TEST_F(DownloadManagerEndToEnd, DownloadsThreeFilesWithCorrectContents) {
    manager.applyDownloadSettings(3, 4, 0);

    struct File {
        const char* name;
        qint64 size;
        const char* query;
    };
    const File files[] = {
        {"big.mkv", 6 * 1048576 + 123, ""},  // ranges and > 4 MiB: four segments
        {"small.mp4", 300000, "&ranges=0"},  // no ranges: one stream
        {"slow.mp4", 900000, "&throttle=600000"},  // paused and resumed on the way
    };
    for (const auto& f : files) {
        const QString url = base + "/files/" + f.name + "?size=" + QString::number(f.size) + f.query;
        ASSERT_TRUE(manager.addDownloadTask(url, QString::fromLatin1(f.name), "1080p", dir.path())) << f.name;
    }
    auto byTitle = [&](const char* title) {
        const QString t = QString::fromLatin1(title).section('.', 0, 0);
        for (const auto& task : manager.downloadTasksSnapshot())
            if (task.title == t) return task;
        return DownloadTask{};
    };

    ASSERT_TRUE(waitUntil([&] { return byTitle("slow").receivedBytes > 0; }, 10000));
    const QString slowId = byTitle("slow").id;
    manager.pauseDownload(slowId);
    ASSERT_TRUE(waitUntil([&] { return !manager.activeWorkerIds().contains(slowId); }, 10000));
    EXPECT_EQ(byTitle("slow").status, DownloadStatus::paused);
    manager.resumeDownload(slowId);

    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& t : manager.downloadTasksSnapshot())
                if (isActiveDownloadStatus(t.status) || manager.hasRetryTimer(t.id)) return false;
            return true;
        },
        30000));
    const bool allCompleted = [&] {
        for (const auto& t : manager.downloadTasksSnapshot())
            if (t.status != DownloadStatus::completed) return false;
        return true;
    }();
    ASSERT_TRUE(allCompleted) << [&] {
        std::string out;
        for (const auto& t : manager.downloadTasksSnapshot())
            out += t.title.toStdString() + " " + downloadStatusName(t.status).toStdString() + " " +
                std::to_string(t.receivedBytes) + " " + t.errorMessage.value_or("").toStdString() + "\n";
        return out;
    }();

    for (const auto& f : files) {
        const DownloadTask t = byTitle(f.name);
        EXPECT_EQ(t.receivedBytes, f.size) << f.name;
        EXPECT_EQ(t.totalBytes, f.size) << f.name;
        EXPECT_EQ(fileSha(t.savePath), expectedSha(fs, f.name, f.size)) << f.name;
        EXPECT_FALSE(QFile::exists(t.savePath + ".kvdl")) << f.name;
        EXPECT_FALSE(QFile::exists(t.savePath + ".part0")) << f.name;
    }
    EXPECT_EQ(byTitle("big").segmentCount, 4);
    EXPECT_EQ(byTitle("small").segmentCount, 1);
    EXPECT_TRUE(manager.activeWorkerIds().isEmpty());
    EXPECT_FALSE(manager.isProgressTickerRunning());
    joinFinishedDownloadWorkers(5000);
}

// A 404 fails at once without retries; cancelling a running task removes its files.
TEST_F(DownloadManagerEndToEnd, MissingFileFailsAndCancelRemovesFiles) {

    ASSERT_TRUE(manager.addDownloadTask(base + "/files/gone.mkv?status=404", "gone", "", dir.path()));
    const QString gone = manager.taskAt(0).id;
    ASSERT_TRUE(manager.addDownloadTask(base + "/files/long.mkv?size=8000000&throttle=400000", "long", "", dir.path()));
    const QString longId = manager.taskAt(0).id;

    ASSERT_TRUE(waitUntil([&] { return manager.findDownloadTask(gone)->status == DownloadStatus::failed; }, 10000));
    EXPECT_EQ(manager.findDownloadTask(gone)->errorMessage.value_or(""), QStringLiteral("فایل روی سرور یافت نشد"));
    EXPECT_EQ(manager.findDownloadTask(gone)->retryCount, 0);

    ASSERT_TRUE(waitUntil([&] { return manager.findDownloadTask(longId)->receivedBytes > 0; }, 10000));
    const QString path = manager.findDownloadTask(longId)->savePath;
    manager.cancelDownload(longId);
    ASSERT_TRUE(
        waitUntil([&] { return manager.findDownloadTask(longId)->status == DownloadStatus::cancelled; }, 10000));
    for (const QString& f : {path, path + ".kvdl", path + ".part0", path + ".part1"})
        EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    joinFinishedDownloadWorkers(5000);
}

// The service goes away in the middle of a segmented download: the automatic
// retries meet no server at all, yet the failed task still counts (and its tile
// shows) the bytes its parts kept, which a later retry resumes from.
TEST_F(DownloadManagerEndToEnd, AFailureDuringAnOutageKeepsTheSizeOfItsParts) {
    manager.applyDownloadSettings(1, 4, 0);
    const QString url = base + "/files/outage.mkv?size=" + QString::number(8 * 1048576) + "&throttle=400000";
    ASSERT_TRUE(manager.addDownloadTask(url, "outage", "1080p", dir.path()));
    const QString id = manager.taskAt(0).id;
    ASSERT_TRUE(waitUntil([&] { return manager.findDownloadTask(id)->receivedBytes > 1048576; }, 15000));
    closeIdleDownloadConnections();
    fs.stop();
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto t = manager.findDownloadTask(id);
            return t->status == DownloadStatus::failed && !manager.hasRetryTimer(id) &&
                !manager.activeWorkerIds().contains(id);
        },
        30000));
    const DownloadTask task = *manager.findDownloadTask(id);
    EXPECT_EQ(task.retryCount, DownloadRetryPolicy::kMaxRetries);
    const qint64 onDisk = keptSegmentBytes(task.savePath);
    ASSERT_GT(onDisk, 1048576);
    EXPECT_EQ(task.receivedBytes, onDisk);
    EXPECT_TRUE(downloadSizeLine(task).startsWith(ltrIsolate(formatBytes(onDisk))))
        << downloadSizeLine(task).toStdString();
    joinFinishedDownloadWorkers(5000);
}

// A queue of small files, one at a time: each is one request over the one connection,
// and the worker thread of the first takes every later one.
TEST_F(DownloadManagerEndToEnd, AQueueOfSmallFilesTakesOneRequestEachOnOneThread) {
    constexpr int kFiles = 8;
    constexpr qint64 kSize = 100000;
    manager.applyDownloadSettings(1, 8, 0);
    FakeFiles::connections(fs, true);
    const int threadsBefore = downloadWorkerPoolStats().started;
    for (int i = 0; i < kFiles; ++i) {
        const QString url = base + "/files/q" + QString::number(i) + ".srt?size=" + QString::number(kSize);
        ASSERT_TRUE(manager.addDownloadTask(url, "q" + QString::number(i), "", dir.path()));
    }
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& t : manager.downloadTasksSnapshot())
                if (t.status != DownloadStatus::completed) return false;
            return true;
        },
        30000));
    for (const auto& t : manager.downloadTasksSnapshot()) {
        const std::string name = QFileInfo(QUrl(t.url).path()).fileName().toStdString();
        EXPECT_EQ(t.receivedBytes, kSize) << name;
        EXPECT_EQ(fileSha(t.savePath), expectedSha(fs, name, kSize)) << name;
        EXPECT_EQ(fs.requestsTo("/files/" + name).size(), 1u) << name;
    }
    EXPECT_EQ(FakeFiles::connections(fs), 1);
    // Waiting threads from earlier tests may take them too; none is started for them.
    EXPECT_LE(downloadWorkerPoolStats().started - threadsBefore, 1);
    joinFinishedDownloadWorkers(5000);
}
