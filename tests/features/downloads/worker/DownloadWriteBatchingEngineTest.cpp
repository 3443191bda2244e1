#include "EngineTestSupport.h"

#include "features/downloads/worker/DownloadErrors.h"
#include "features/downloads/worker/SegmentFiles.h"

#include <QFileInfo>

#include <algorithm>
#include <csignal>
#include <optional>
#include <sys/resource.h>

using namespace downloads;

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
        if (segments == 1) return QFileInfo(inPlacePathFor(target())).size();
        return keptSegmentBytes(target());
    }
};

TEST_P(HeldBytesTest, PauseWritesEveryTakenByteAndResumeGivesSourceHash) {
    const int segments = GetParam().segments;
    const qint64 size = 8388608;
    const std::string query = "size=8388608&throttle=3000000";
    qint64 received = 0;
    {
        WorkerRun run;
        run.start(params(fileUrl("held.bin", query), target(), segments));
        ASSERT_TRUE(run.waitProgressAbove(300000, 10000));
        run.command("pause");
        ASSERT_TRUE(run.waitFinal());
        ASSERT_EQ(text(run.finalEvent(), "type"), "paused");
        ASSERT_TRUE(run.waitThreadEnd());
        received = num(run.finalEvent(), "received");
        EXPECT_GT(received, 0);
        EXPECT_LT(received, size);
        EXPECT_EQ(bytesOnDiskOf(segments), received);
        if (segments > 1) {
            // Every recorded byte is the server's.
            const QByteArray source = expected("held.bin", size);
            const QByteArray shared = readAll(inPlacePathFor(target()));
            ASSERT_EQ(shared.size(), size);
            for (const auto& s : recordedSegments(target()))
                EXPECT_EQ(shared.mid(s.start, s.received), source.mid(s.start, s.received)) << s.start;
        }
    }
    WorkerRun again;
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

// Files of this process may not grow past a length while it lives (writes past it fail).
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes) {
        ok_ = ::getrlimit(RLIMIT_FSIZE, &saved_) == 0;
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit capped = saved_;
        capped.rlim_cur = bytes;
        ok_ = ok_ && ::setrlimit(RLIMIT_FSIZE, &capped) == 0;
    }
    ~FileSizeCap() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
    bool ok_ = false;
};

// Blocks are written beside the transfer: a write that fails half-way (the
// disk is full) still ends the run with the disk text, and every file holds
// an exact beginning of its bytes, nothing after a failed write. Segments
// written in place reserve the whole file first, which the cap refuses: the
// run fails before a byte, with the same text, and claims nothing.
TEST_P(HeldBytesTest, AFailedWriteEndsTheRunWithTheDiskTextAndAnExactBeginning) {
    const int segments = GetParam().segments;
    const qint64 size = 16777216;
    const qint64 cap = 3 * 1048576 + 12345;  // below each segment's size
    WorkerRun run;
    {
        FileSizeCap limit{rlim_t(cap)};
        ASSERT_TRUE(limit.ok());
        run.start(params(fileUrl("full.bin", "size=16777216"), target(), segments));
        ASSERT_TRUE(run.waitFinal());
        ASSERT_TRUE(run.waitThreadEnd());
    }
    EXPECT_EQ(text(run.finalEvent(), "type"), "failed");
    EXPECT_EQ(text(run.finalEvent(), "error"), DownloadTexts::diskError);
    const QByteArray source = expected("full.bin", size);
    if (segments == 1) {
        EXPECT_EQ(readAll(inPlacePathFor(target())), source.left(cap));
        EXPECT_FALSE(QFileInfo::exists(target()));
        return;
    }
    EXPECT_EQ(num(run.finalEvent(), "received"), 0);
    EXPECT_EQ(keptSegmentBytes(target()), 0);
    EXPECT_FALSE(QFileInfo::exists(target()));
}

// A download an earlier version began keeps a part per segment: a write that fails
// while it goes on ends it the same way, each part an exact beginning of its bytes.
TEST_F(EngineFixture, AFailedWriteIntoTheOldPartsEndsTheRunWithTheDiskText) {
    const qint64 size = 16777216;
    const qint64 cap = 3 * 1048576 + 12345;  // below each segment's size
    leaveOldLayout("oldfull.bin", target(), size, 4, 1048576);
    WorkerRun run;
    {
        FileSizeCap limit{rlim_t(cap)};
        ASSERT_TRUE(limit.ok());
        run.start(params(fileUrl("oldfull.bin", "size=16777216"), target(), 4));
        ASSERT_TRUE(run.waitFinal());
        ASSERT_TRUE(run.waitThreadEnd());
    }
    EXPECT_EQ(text(run.finalEvent(), "type"), "failed");
    EXPECT_EQ(text(run.finalEvent(), "error"), DownloadTexts::diskError);
    const QByteArray source = expected("oldfull.bin", size);
    for (const auto& s : planSegmentLayout(target(), size, 4))
        EXPECT_EQ(readAll(s.partPath), source.mid(s.start, cap)) << "part " << s.index;
    EXPECT_FALSE(QFileInfo::exists(target()));
}

// A single stream's plan file names the version of the bytes on disk: every run
// that ends with an unfinished file leaves one, also when its only write was the
// one that should have finished it.
struct UnfinishedStreamCase {
    const char* name;
    const char* query;
    qint64 size;
    qint64 limit;  // the worker's own speed limit, 0: none
    qint64 sizeCap;  // writes past this length fail, 0: none
    bool pause;
    const char* endedAs;
};

void PrintTo(const UnfinishedStreamCase& c, std::ostream* os) { *os << c.name; }

class UnfinishedStreamTest : public EngineFixture, public ::testing::WithParamInterface<UnfinishedStreamCase> {};

TEST_P(UnfinishedStreamTest, LeavesAPlanNamingTheFileOnDisk) {
    const auto& c = GetParam();
    WorkerRun run;
    {
        std::optional<FileSizeCap> cap;
        if (c.sizeCap > 0) {
            cap.emplace(rlim_t(c.sizeCap));
            ASSERT_TRUE(cap->ok());
        }
        run.start(params(fileUrl("pln.bin", c.query), target(), 1, 0, c.limit));
        if (c.pause) {
            ASSERT_TRUE(run.waitProgressAbove(300000, 5000));
            run.command("pause");
        }
        ASSERT_TRUE(run.waitFinal());
        ASSERT_TRUE(run.waitThreadEnd());
    }
    EXPECT_EQ(text(run.finalEvent(), "type"), c.endedAs);
    // Under the part name: a file that cannot be taken for the film.
    EXPECT_FALSE(QFileInfo::exists(target()));
    const qint64 onDisk = QFileInfo(inPlacePathFor(target())).size();
    EXPECT_GT(onDisk, 0);
    EXPECT_LT(onDisk, c.size);
    EXPECT_EQ(readAll(inPlacePathFor(target())), expected("pln.bin", c.size).left(onDisk));
    EXPECT_EQ(readMetaSignature(target()),
              QStringLiteral("\"pln.bin-v0\"|Mon, 01 Jan 2024 10:00:00 GMT|") + QString::number(c.size));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnfinishedStreamTest,
    ::testing::Values(
        // Under a limit every chunk is written at once; stopped half-way.
        UnfinishedStreamCase{"PausedBetweenChunks", "size=400000", 400000, 100000, 0, true, "paused"},
        // Without one the bytes are held and written in blocks; stopped half-way.
        UnfinishedStreamCase{"PausedBetweenHeldBlocks", "size=8388608&throttle=3000000", 8388608, 0, 0, true, "paused"},
        // The whole body is held and goes out in one write, which the full disk cuts short.
        UnfinishedStreamCase{"OneWriteCutShort", "size=200000", 200000, 0, 100000, false, "failed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
