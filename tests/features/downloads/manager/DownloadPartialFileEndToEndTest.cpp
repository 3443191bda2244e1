/*
 * Runs the download manager against the fixture's file server and checks which names on disk hold
 * a film's bytes after a failure, a cleared history and a resume. The tests add or restore one
 * task, wait until it settles, then compare the files with the task's own record. The Range header
 * of the last request the server saw tells whether a resume went on from the kept bytes or started
 * again.
 */
#include "core/Preferences.h"
#include "DownloadEndToEndFixture.h"
#include "features/downloads/manager/DownloadRegistry.h"
#include "features/downloads/manager/DownloadTask.h"
#include "features/downloads/worker/DownloadErrors.h"
#include "features/downloads/worker/SegmentFiles.h"

#include <nlohmann/json.hpp>
#include <QFileInfo>

using namespace downloads;

using namespace end_to_end;

// A film that did not arrive whole never lies under the film's name.

namespace {

// Returns a copy, so a test can keep the failed state in one variable and compare it with the task
// after the resume. An empty list gives a default task instead of a crash on front().
DownloadTask onlyTask(const DownloadManagerService& manager) {
    const auto tasks = manager.downloadTasksSnapshot();
    return tasks.empty() ? DownloadTask{} : tasks.front();
}

// The status alone does not show that the manager is done: a retry may still be pending on its
// timer, and a worker may still be listed. Reading files before all three conditions hold could
// race with a run that is still writing.
bool settled(const DownloadManagerService& manager) {
    const DownloadTask t = onlyTask(manager);
    return !isActiveDownloadStatus(t.status) && !manager.hasRetryTimer(t.id) && manager.activeWorkerIds().isEmpty();
}

}  // namespace

TEST_F(DownloadManagerEndToEnd, AFailedStreamKeepsItsBytesUnderThePartNameAndResumesFromThem) {
    // Every answer of the first four runs (a probe and a stream each) breaks after 1 MB.
    manager.applyDownloadSettings(1, 1, 0);
    const qint64 size = 12000000;
    const QString url = base + "/files/Film.mkv?size=12000000&drop=1000000&dropFirst=8";
    ASSERT_TRUE(manager.addDownloadTask(url, QStringLiteral("Film"), "1080p", dir.path()));
    ASSERT_TRUE(waitUntil([&] { return settled(manager); }, 30000));
    const DownloadTask failed = onlyTask(manager);
    ASSERT_EQ(failed.status, DownloadStatus::failed);
    EXPECT_EQ(failed.errorMessage.value_or(""), DownloadTexts::endedEarly);
    // The first try and three retries make four runs, and at two answers each they use up the 8 of
    // dropFirst. A different retry limit would need a different dropFirst, or the resume below
    // would meet a broken answer again.
    EXPECT_EQ(failed.retryCount, 3);
    EXPECT_FALSE(QFileInfo::exists(failed.savePath));
    // The resume asks for the bytes from receivedBytes on, so a part file longer or shorter than
    // that count would leave an overlap or a hole in the film.
    EXPECT_EQ(QFileInfo(inPlacePathFor(failed.savePath)).size(), failed.receivedBytes);
    EXPECT_GT(failed.receivedBytes, 0);
    EXPECT_LT(failed.receivedBytes, size);
    EXPECT_TRUE(QFileInfo::exists(metaPathFor(failed.savePath)));

    manager.resumeDownload(failed.id);
    ASSERT_TRUE(waitUntil([&] { return settled(manager); }, 30000));
    const DownloadTask done = onlyTask(manager);
    ASSERT_EQ(done.status, DownloadStatus::completed) << done.errorMessage.value_or("").toStdString();
    // The hash covers the whole film, so a wrong byte where the kept part and the resumed stream
    // meet fails here even if the size is right.
    EXPECT_EQ(fileSha(done.savePath), expectedSha(fs, "Film.mkv", size));
    EXPECT_FALSE(QFileInfo::exists(inPlacePathFor(done.savePath)));
    EXPECT_FALSE(QFileInfo::exists(metaPathFor(done.savePath)));
    // The stream went on where the kept bytes ended: no answer after the failure began at 0.
    const auto requests = fs.requestsTo("/files/Film.mkv");
    ASSERT_GE(requests.size(), 2u);
    const auto& last = requests.back();
    const auto range = last.headers.find("Range");
    ASSERT_NE(range, last.headers.end());
    EXPECT_EQ(range->second, "bytes=" + std::to_string(failed.receivedBytes) + "-");
}

TEST_F(DownloadManagerEndToEnd, ClearingHistoryKeepsAFailedFilmsPartAndPlan) {
    manager.applyDownloadSettings(1, 1, 0);
    const QString url = base + "/files/Kept.mkv?size=12000000&drop=1000000";
    ASSERT_TRUE(manager.addDownloadTask(url, QStringLiteral("Kept"), "1080p", dir.path()));
    ASSERT_TRUE(waitUntil([&] { return settled(manager); }, 30000));
    const DownloadTask failed = onlyTask(manager);
    ASSERT_EQ(failed.status, DownloadStatus::failed);
    const QByteArray partSha = fileSha(inPlacePathFor(failed.savePath));
    // An empty hash on both sides would let the comparison after the clearing pass without any
    // bytes behind it.
    ASSERT_FALSE(partSha.isEmpty());

    manager.clearDownloadHistory();
    EXPECT_EQ(manager.taskCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(failed.savePath));
    EXPECT_EQ(fileSha(inPlacePathFor(failed.savePath)), partSha);
    EXPECT_TRUE(QFileInfo::exists(metaPathFor(failed.savePath)));
}

TEST_F(DownloadManagerEndToEnd, AStreamAnEarlierVersionWroteIntoTheTargetStillResumes) {
    // A paused task of an earlier version: its first 3 MB in the target itself, with its plan.
    const qint64 size = 9000000;
    const QString path = dir.path() + "/Old.mkv";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The seed is made from the served film's name, so these 3 MB must be the ones the server
        // would send; other bytes would break the final hash.
        const auto seed = FakeFiles::contentSeed("Old.mkv", 0, 0);
        f.write(QByteArray::fromStdString(FakeFiles::bytes(seed, 0, 3000000)));
    }
    ProbeResult probe;
    probe.totalBytes = size;
    probe.supportsRanges = true;
    probe.etag = QStringLiteral("\"Old.mkv-v0\"");
    probe.lastModified = QStringLiteral("Mon, 01 Jan 2024 10:00:00 GMT");
    ASSERT_TRUE(writeMetaFile(path, QStringLiteral("u"), probe, {}));
    recordLeftTarget(path);
    DownloadTask old;
    old.id = QStringLiteral("1700000000000_0");
    old.title = QStringLiteral("Old");
    old.url = base + "/files/Old.mkv?size=9000000";
    old.savePath = path;
    old.status = DownloadStatus::paused;
    old.receivedBytes = 3000000;
    old.totalBytes = size;
    old.segmentCount = 1;
    // The manager learns of the task only from this stored text, so it has to be written before
    // startDownloadManager runs.
    Preferences::instance().setString(
        kDownloadRegistryKey, QString::fromStdString(nlohmann::ordered_json::array({downloadTaskToJson(old)}).dump()));
    manager.startDownloadManager();
    // Checked without a wait: the restored list has to be in place when startDownloadManager
    // returns.
    ASSERT_EQ(manager.taskCount(), 1);
    manager.resumeDownload(old.id);
    ASSERT_TRUE(waitUntil([&] { return settled(manager); }, 30000));
    const DownloadTask done = onlyTask(manager);
    ASSERT_EQ(done.status, DownloadStatus::completed) << done.errorMessage.value_or("").toStdString();
    EXPECT_EQ(done.savePath, path);
    EXPECT_EQ(fileSha(path), expectedSha(fs, "Old.mkv", size));
    const auto requests = fs.requestsTo("/files/Old.mkv");
    const auto range = requests.back().headers.find("Range");
    ASSERT_NE(range, requests.back().headers.end());
    // Offsets count from 0, so the 3000000 bytes on disk are 0 to 2999999 and the first missing
    // one is 3000000.
    EXPECT_EQ(range->second, "bytes=3000000-");
}
