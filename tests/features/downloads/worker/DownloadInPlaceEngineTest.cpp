#include "EngineTestSupport.h"

#include "features/downloads/worker/SegmentFiles.h"

#include <QFile>
#include <QFileInfo>

using namespace downloads;

namespace {

using namespace engine_test;

// Segments are written at their places in one file beside the target; the plan
// records how much of each has reached the disk, and a resume starts from that.
class InPlaceTest : public EngineFixture {
protected:
    static constexpr qint64 kSize = 8388608;

    // Runs the file until it is paused with some bytes of every segment on disk; answers the bytes reported.
    qint64 pauseHalfWay(const std::string& name, const std::string& query) {
        WorkerRun run;
        run.start(params(fileUrl(name, "size=8388608&throttle=3000000" + query), target(), 4));
        EXPECT_TRUE(run.waitProgressAbove(2000000, 10000));
        run.command("pause");
        EXPECT_TRUE(run.waitFinal());
        EXPECT_EQ(text(run.finalEvent(), "type"), "paused");
        EXPECT_TRUE(run.waitThreadEnd());
        return num(run.finalEvent(), "received");
    }
    // Runs the file to its end; its "started" events (a run that starts again has two).
    std::vector<QVariantMap> resumeStarts(const std::string& name, const std::string& query = "") {
        WorkerRun again;
        again.start(params(fileUrl(name, "size=8388608" + query), target(), 4));
        EXPECT_TRUE(again.waitFinal());
        EXPECT_EQ(text(again.finalEvent(), "type"), "done") << text(again.finalEvent(), "error").toStdString();
        EXPECT_TRUE(again.waitThreadEnd());
        return again.eventsOfType(QStringLiteral("started"));
    }
    QVariantMap resume(const std::string& name, const std::string& query = "") {
        const auto started = resumeStarts(name, query);
        return started.empty() ? QVariantMap() : started.front();
    }
    // Overwrites bytes of the shared file, as a crash may leave them.
    void spoil(qint64 from, qint64 n) {
        QFile f(inPlacePathFor(target()));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(from));
        ASSERT_EQ(f.write(QByteArray(int(n), '\x5a')), n);
    }
};

TEST_F(InPlaceTest, APauseLeavesOneFileAndARecordTheResumeStartsFrom) {
    const qint64 received = pauseHalfWay("ip.bin", "");
    // One file as long as the whole, and the plan; no part per segment, no target yet.
    EXPECT_EQ(leftovers(), (QStringList{"movie.mkv.kvdl", "movie.mkv.part"}));
    EXPECT_EQ(QFileInfo(inPlacePathFor(target())).size(), kSize);
    EXPECT_FALSE(QFileInfo::exists(target()));
    qint64 recorded = 0;
    for (const auto& s : recordedSegments(target())) {
        EXPECT_GT(s.received, 0) << s.start;
        recorded += s.received;
    }
    EXPECT_EQ(recorded, received);

    const QVariantMap started = resume("ip.bin");
    EXPECT_TRUE(started.value("resumed").toBool());
    EXPECT_EQ(num(started, "received"), received);
    EXPECT_EQ(fileSha(target()), expectedSha("ip.bin", kSize));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
}

// After a crash the file may hold bytes the record does not know of (written after
// the last record), or spoiled ones there: nothing past the record is trusted.
TEST_F(InPlaceTest, BytesPastTheRecordAreFetchedAgain) {
    pauseHalfWay("ipb.bin", "");
    auto segments = recordedSegments(target());
    ASSERT_EQ(segments.size(), 4u);
    qint64 kept = 0;
    for (auto& s : segments) {
        const qint64 behind = s.received / 2;
        spoil(s.start + behind, s.received - behind);
        s.received = behind;
        kept += behind;
    }
    writeRecord(target(), segments);

    const QVariantMap started = resume("ipb.bin");
    EXPECT_EQ(num(started, "received"), kept);
    EXPECT_EQ(fileSha(target()), expectedSha("ipb.bin", kSize));
}

// A record ahead of the bytes on disk (they never reached it): without validators
// the repeated last bytes of each segment differ from the disk's, and the file is
// fetched again from its start instead of being stitched.
TEST_F(InPlaceTest, ARecordAheadOfTheDiskIsCaughtByTheRepeatedBytes) {
    const std::string noValidators = "&etag=0&lastmod=0";
    for (const bool spoiled : {false, true}) {
        SCOPED_TRACE(spoiled ? "spoiled" : "intact");
        const qint64 received = pauseHalfWay("ipa.bin", noValidators);
        const auto segments = recordedSegments(target());
        ASSERT_EQ(segments.size(), 4u);
        if (spoiled) spoil(segments[1].start + segments[1].received - 1000, 1000);

        const auto started = resumeStarts("ipa.bin", noValidators);
        ASSERT_FALSE(started.empty());
        EXPECT_EQ(num(started.front(), "received"), received);
        // Intact bytes carry the resume on; spoiled ones start the file again, from its beginning.
        ASSERT_EQ(started.size(), spoiled ? 2u : 1u);
        if (spoiled) {
            EXPECT_FALSE(started.back().value("resumed").toBool());
        }
        EXPECT_EQ(fileSha(target()), expectedSha("ipa.bin", kSize));
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
        QFile::remove(target());
    }
}

// While the segments go on, the record follows them now and then, each time only
// with bytes that are in the file: a crash then costs at most the bytes since.
TEST_F(InPlaceTest, TheRecordFollowsTheTransferWithBytesAlreadyWritten) {
    auto timings = fastTimings();
    timings.progressRecordIntervalMs = 50;
    setDownloadWorkerTimings(timings);
    WorkerRun run;
    run.start(params(fileUrl("ipr.bin", "size=8388608&throttle=2000000"), target(), 4));
    qint64 recorded = 0;
    // The record is read before the file: what it names was written by then.
    std::vector<RecordedSegment> segments;
    ASSERT_TRUE(waitUntil(
        [&] {
            recorded = 0;
            segments = recordedSegments(target());
            for (const auto& s : segments) recorded += std::max<qint64>(0, s.received);
            return recorded > 1000000;
        },
        10000));
    EXPECT_FALSE(run.hasFinal());
    const QByteArray source = expected("ipr.bin", kSize);
    const QByteArray shared = readAll(inPlacePathFor(target()));
    for (const auto& s : segments)
        EXPECT_EQ(shared.mid(s.start, s.received), source.mid(s.start, s.received)) << s.start;
    run.command("pause");
    ASSERT_TRUE(run.waitFinal());
    EXPECT_GE(num(run.finalEvent(), "received"), recorded);
}

TEST_F(InPlaceTest, ADownloadBegunWithOnePartPerSegmentResumesFromItsParts) {
    const qint64 kept = 1000000;
    leaveOldLayout("ipo.bin", target(), kSize, 4, kept);
    const QVariantMap started = resume("ipo.bin");
    EXPECT_TRUE(started.value("resumed").toBool());
    EXPECT_EQ(num(started, "received"), 4 * kept);
    EXPECT_EQ(num(started, "segments"), 4);
    EXPECT_EQ(fileSha(target()), expectedSha("ipo.bin", kSize));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
}

// The file changed on the server while the download was paused: the recorded bytes
// are of the older file and are thrown away with it.
TEST_F(InPlaceTest, AFileChangedOnTheServerWhilePausedStartsAgain) {
    pauseHalfWay("ipc.bin", "");
    FakeFiles::setVersion(service, "ipc.bin", 1);
    const QVariantMap started = resume("ipc.bin");
    EXPECT_FALSE(started.value("resumed").toBool());
    EXPECT_EQ(fileSha(target()), expectedSha("ipc.bin", kSize, 1));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
}

TEST_F(InPlaceTest, ACancelRemovesTheFilesOfBothKinds) {
    struct Case {
        const char* label;
        bool oldLayout;
    };
    for (const Case c : {Case{"in place", false}, Case{"one part per segment", true}}) {
        SCOPED_TRACE(c.label);
        if (c.oldLayout) leaveOldLayout("ipx.bin", target(), kSize, 4, 1000000);
        WorkerRun run;
        run.start(params(fileUrl("ipx.bin", "size=8388608&throttle=3000000"), target(), 4));
        ASSERT_TRUE(run.waitProgressAbove(c.oldLayout ? 4000000 : 500000, 10000));
        run.command("cancel");
        ASSERT_TRUE(run.waitFinal());
        EXPECT_EQ(text(run.finalEvent(), "type"), "paused");
        EXPECT_TRUE(run.finalEvent().value("cancelled").toBool());
        EXPECT_TRUE(run.waitThreadEnd());
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
        EXPECT_FALSE(QFileInfo::exists(target()));
    }
}

}  // namespace
