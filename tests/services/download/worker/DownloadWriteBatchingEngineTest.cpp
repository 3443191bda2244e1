/*
 * Pauses a download midway, checks that the bytes on disk equal the count the worker reported,
 * then resumes and compares the finished file's hash with the source's. It runs once with a single
 * stream and once with four segments.
 */
#include "EngineTestSupport.h"

#include "services/download/worker/SegmentFiles.h"

#include <QFileInfo>

#include <algorithm>

using namespace engine_test;

namespace {

// Without a speed limit the worker holds body bytes back and writes them in
// large blocks: a pause must still leave on disk exactly what it reports.
struct HeldBytesCase {
    const char* name;
    int segments;
};

void PrintTo(const HeldBytesCase& c, std::ostream* os) { *os << "segments=" << c.segments; }

class HeldBytesTest : public EngineFixture, public ::testing::WithParamInterface<HeldBytesCase> {
protected:
    qint64 bytesOnDiskOf(int segments) const {
        // A single stream writes straight to the target; several segments write to part files,
        // which are summed.
        if (segments == 1) return QFileInfo(target()).size();
        qint64 sum = 0;
        // Runs over every possible part, not just `segments`, and the clamp keeps a negative
        // length from lowering the sum.
        for (int i = 0; i < kMaxSegments; ++i) sum += std::max<qint64>(0, regularFileLength(partPathFor(target(), i)));
        return sum;
    }
};

TEST_P(HeldBytesTest, PauseWritesEveryTakenByteAndResumeGivesSourceHash) {
    const int segments = GetParam().segments;
    const qint64 size = 8388608;
    // The throttle is part of the URL, not a limit given to the worker, and leaves time to pause
    // midway.
    const std::string query = "size=8388608&throttle=3000000";
    qint64 received = 0;
    {
        WorkerRun run;
        run.start(params(fileUrl("held.bin", query), target(), segments));
        ASSERT_TRUE(run.waitProgressAbove(300000, 10000));
        run.command("pause");
        ASSERT_TRUE(run.waitFinal());
        ASSERT_EQ(text(run.finalEvent(), "type"), "paused");
        // The files are measured only after the thread has ended, when it can write no more.
        ASSERT_TRUE(run.waitThreadEnd());
        received = num(run.finalEvent(), "received");
        EXPECT_GT(received, 0);
        EXPECT_LT(received, size);
        EXPECT_EQ(bytesOnDiskOf(segments), received);
    }
    WorkerRun again;
    // Only the single stream is told where to go on; the segmented run gets 0 and must still
    // report `received` on starting.
    again.start(params(fileUrl("held.bin", "size=8388608"), target(), segments, segments == 1 ? received : 0));
    ASSERT_TRUE(again.waitFinal());
    ASSERT_EQ(text(again.finalEvent(), "type"), "done") << text(again.finalEvent(), "error").toStdString();
    EXPECT_EQ(num(again.eventsOfType("started")[0], "received"), received);
    EXPECT_EQ(fileSha(target()), expectedSha("held.bin", size));
    EXPECT_TRUE(leftovers().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldBytesTest,
                         ::testing::Values(HeldBytesCase{"SingleStream", 1}, HeldBytesCase{"FourSegments", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
