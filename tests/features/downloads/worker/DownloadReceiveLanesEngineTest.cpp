#include "EngineTestSupport.h"

#include "features/downloads/worker/SegmentFiles.h"
#include "support/WaitsForPosted.h"

#include <QElapsedTimer>
#include <QFileInfo>

using namespace downloads;

using namespace engine_test;

namespace {

// Segments received on more than one thread: for each number of receive threads
// (1: all on the worker's thread; more threads than segments) the files, the
// stops and the one speed limit over all segments stay what they are on one thread.
class ReceiveLanesTest : public EngineFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        savedThreads = downloadReceiveThreads();
        setDownloadReceiveThreads(GetParam());
    }
    void TearDown() override {
        setDownloadReceiveThreads(savedThreads);
        EngineFixture::TearDown();
    }
    // The bytes the segments' record says are on disk.
    qint64 partBytesOnDisk() const { return keptSegmentBytes(target()); }
    int savedThreads = 1;
};

TEST_P(ReceiveLanesTest, EverySegmentCountGivesTheSourceFile) {
    for (const int segments : {2, 3, 8}) {
        SCOPED_TRACE(segments);
        const qint64 size = 9 * 1048576 + 12345;
        const std::string name = "lanes" + std::to_string(segments) + ".bin";
        const QString path = target(QString::fromStdString(name));
        WorkerRun run;
        run.start(params(fileUrl(name, "size=" + std::to_string(size)), path, segments));
        ASSERT_TRUE(run.waitFinal());
        const auto fin = run.finalEvent();
        ASSERT_EQ(text(fin, "type"), "done") << text(fin, "error").toStdString();
        EXPECT_EQ(num(fin, "segments"), segments);
        EXPECT_EQ(num(fin, "received"), size);
        EXPECT_EQ(fileSha(path), expectedSha(name, size));
        EXPECT_EQ(run.finalCount(), 1);
        EXPECT_TRUE(run.waitThreadEnd());
    }
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
}

// A pause reports exactly the bytes the record holds, and the next run completes them.
TEST_P(ReceiveLanesTest, PauseReportsThePartsOnDiskAndResumeIsExact) {
    const qint64 size = 8 * 1048576;
    {
        WorkerRun run;
        run.start(params(fileUrl("lpause.bin", "size=8388608&throttle=1500000"), target(), 8));
        ASSERT_TRUE(run.waitProgressAbove(1048576, 10000));
        run.command("pause");
        ASSERT_TRUE(run.waitFinal());
        ASSERT_EQ(text(run.finalEvent(), "type"), "paused");
        EXPECT_EQ(num(run.finalEvent(), "received"), partBytesOnDisk());
        EXPECT_TRUE(run.waitThreadEnd());
    }
    WorkerRun again;
    again.start(params(fileUrl("lpause.bin", "size=8388608"), target(), 8));
    ASSERT_TRUE(again.waitFinal());
    ASSERT_EQ(text(again.finalEvent(), "type"), "done") << text(again.finalEvent(), "error").toStdString();
    EXPECT_TRUE(again.eventsOfType("started")[0].value("resumed").toBool());
    EXPECT_EQ(fileSha(target()), expectedSha("lpause.bin", size));
    EXPECT_TRUE(leftovers().isEmpty());
}

// A kill while every segment waits for the limiter still ends the thread at once.
TEST_P(ReceiveLanesTest, AKillWhileThrottledEndsTheThreadAndResumeIsExact) {
    const qint64 size = 6 * 1048576;
    {
        WorkerRun run;
        run.start(params(fileUrl("lkill.bin", "size=6291456"), target(), 8, 0, 512 * 1024));
        ASSERT_TRUE(run.waitProgressAbove(0, 5000));
        run.thread->kill();
        ASSERT_TRUE(run.waitThreadEnd(2000));
        ASSERT_TRUE(runUntilPostedWorkIsDelivered());  // what the ended thread sent has arrived
        EXPECT_FALSE(run.hasFinal());
    }
    WorkerRun again;
    again.start(params(fileUrl("lkill.bin", "size=6291456"), target(), 8));
    ASSERT_TRUE(again.waitFinal());
    ASSERT_EQ(text(again.finalEvent(), "type"), "done") << text(again.finalEvent(), "error").toStdString();
    EXPECT_EQ(fileSha(target()), expectedSha("lkill.bin", size));
}

// The limit is for the download, not for each thread.
TEST_P(ReceiveLanesTest, OneLimitHoldsForAllSegmentsTogether) {
    const qint64 size = 6 * 1048576;
    const qint64 limit = 4 * 1048576;
    QElapsedTimer t;
    t.start();
    WorkerRun run;
    run.start(params(fileUrl("llimit.bin", "size=6291456"), target(), 8, 0, limit));
    ASSERT_TRUE(run.waitFinal(20000));
    ASSERT_EQ(text(run.finalEvent(), "type"), "done") << text(run.finalEvent(), "error").toStdString();
    // 6 MiB at 4 MiB/s from an empty bucket: 1.5 s; two limits of 4 MiB/s would take 0.75.
    EXPECT_GE(t.elapsed(), 1300);
    EXPECT_EQ(fileSha(target()), expectedSha("llimit.bin", size));
}

INSTANTIATE_TEST_SUITE_P(Threads, ReceiveLanesTest, ::testing::Values(1, 2, 3, 9),
                         [](const auto& info) { return "receiveThreads" + std::to_string(info.param); });

}  // namespace
