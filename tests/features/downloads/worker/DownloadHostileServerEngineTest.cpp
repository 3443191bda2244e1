#include "EngineTestSupport.h"

#include "features/downloads/worker/DownloadErrors.h"
#include "features/downloads/worker/DownloadWorker.h"
#include "features/downloads/worker/SegmentFiles.h"

#include <QStorageInfo>

using namespace engine_test;

// A lying or changing server never makes the worker hand over a wrong file.

namespace {

class HostileServerTest : public EngineFixture {
protected:
    void TearDown() override {
        setDownloadDiskReserve(savedReserve);
        EngineFixture::TearDown();
    }
    DownloadDiskReserve savedReserve = downloadDiskReserve();
};

TEST_F(HostileServerTest, SegmentsOfAFileReplacedMidRunAreNeverStitched) {
    // Each segment is cut at 1 MiB; by then the file was replaced, so every retry
    // would fetch the rest of its part from the new file.
    const qint64 size = 8388608;
    WorkerRun run;
    run.start(params(fileUrl("mid.bin", "size=8388608&changeAfter=524288&drop=1048576&dropFirst=5"), target(), 4));
    ASSERT_TRUE(run.waitFinal(30000));
    ASSERT_EQ(text(run.finalEvent(), "type"), "done") << text(run.finalEvent(), "error").toStdString();
    EXPECT_EQ(FakeFiles::version(service, "mid.bin"), 1);
    EXPECT_EQ(fileSha(target()), expectedSha("mid.bin", size, 1));
    // Every ranged request after the probe names the file it continues.
    for (const auto& r : service.requestsTo("/files/mid.bin")) {
        const auto range = r.headers.find("Range");
        if (range == r.headers.end() || range->second == "bytes=0-0") continue;
        EXPECT_NE(r.headers.find("If-Range"), r.headers.end()) << range->second;
    }
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
}

TEST_F(HostileServerTest, OnlyAWholeFileOrTheAskedRangeIsWritten) {
    struct Case {
        const char* name;
        const char* query;
        const char* error;
    } cases[] = {
        {"s204.bin", "size=300000&status=204", "خطای سرور (204)"},
        {"s302.bin", "size=300000&status=302", "خطای سرور (302)"},
        {"s304.bin", "size=300000&status=304", "خطای سرور (304)"},
    };
    for (const auto& c : cases) {
        WorkerRun run;
        const QString path = target(QString::fromLatin1(c.name));
        run.start(params(fileUrl(c.name, c.query), path));
        ASSERT_TRUE(run.waitFinal()) << c.name;
        EXPECT_EQ(text(run.finalEvent(), "type"), "failed") << c.name;
        EXPECT_EQ(text(run.finalEvent(), "error"), QString::fromUtf8(c.error)) << c.name;
        EXPECT_TRUE(run.eventsOfType("started").empty()) << c.name;
        EXPECT_FALSE(QFile::exists(path)) << c.name;
    }
}

TEST_F(HostileServerTest, AWholeAnswerShorterThanTheProbedTotalIsNeverDone) {
    // The probe's range answer says 3,000,000 bytes; every whole answer sends 1,000,000.
    WorkerRun run;
    run.start(params(fileUrl("short.bin", "size=3000000&shortWhole=1000000"), target()));
    ASSERT_TRUE(run.waitFinal());
    EXPECT_EQ(text(run.finalEvent(), "type"), "failed");
    EXPECT_EQ(text(run.finalEvent(), "error"), DownloadTexts::serverError);
}

TEST_F(HostileServerTest, AStreamWithoutEndStopsWhileTheDiskReserveRemains) {
    // A reserve larger than the free space makes the very first check stop the stream.
    setDownloadDiskReserve({std::numeric_limits<qint64>::max() / 4, 1});
    WorkerRun run;
    run.start(params(fileUrl("endless.bin", "endless=1&ranges=0"), target()));
    ASSERT_TRUE(run.waitFinal());
    EXPECT_EQ(text(run.finalEvent(), "type"), "failed");
    EXPECT_EQ(text(run.finalEvent(), "error"), DownloadTexts::diskError);
}

TEST_F(HostileServerTest, DiskReserveIsTheLargerOfItsMinimumAndOnePercent) {
    const QStorageInfo volume(dir.path());
    const qint64 free = volume.bytesAvailable();
    EXPECT_FALSE(belowDiskReserve(target(), {0, 0}));
    EXPECT_TRUE(belowDiskReserve(target(), {free + (1LL << 30), 0}));
    EXPECT_TRUE(belowDiskReserve(target(), {0, 100}));
    EXPECT_FALSE(belowDiskReserve(target(), {0, 0}, free / 2));
    EXPECT_TRUE(belowDiskReserve(target(), {0, 0}, free + (1LL << 30)));
}

TEST_F(HostileServerTest, RangesAdvertisedButWholeAnswersFallBackToOneStream) {
    const qint64 size = 8388608;
    WorkerRun run;
    run.start(params(fileUrl("adv.bin", "size=8388608&ranges=0&advertise=1"), target(), 4));
    ASSERT_TRUE(run.waitFinal(30000));
    ASSERT_EQ(text(run.finalEvent(), "type"), "done") << text(run.finalEvent(), "error").toStdString();
    EXPECT_EQ(num(run.finalEvent(), "segments"), 1);
    EXPECT_EQ(fileSha(target()), expectedSha("adv.bin", size));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
}

}  // namespace
