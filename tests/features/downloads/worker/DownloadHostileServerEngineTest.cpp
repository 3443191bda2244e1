#include "EngineTestSupport.h"

#include "features/downloads/worker/DownloadErrors.h"
#include "features/downloads/worker/DownloadWorker.h"
#include "features/downloads/worker/SegmentFiles.h"

#include <QStorageInfo>

#include <set>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace downloads;

using namespace engine_test;

// A lying or changing server never makes the worker hand over a wrong file.

namespace {

class HostileServerTest : public EngineFixture {
protected:
    void TearDown() override {
        setDownloadDiskReserve(savedReserve);
        EngineFixture::TearDown();
    }
    // Each film of kFittingFilms into folder, one after the other; each must arrive whole.
    void downloadFittingFilms(const QString& folder);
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
    // Every ranged request after the first of a run names the file it continues.
    for (const auto& r : service.requestsTo("/files/mid.bin")) {
        const auto range = r.headers.find("Range");
        if (range == r.headers.end() || range->second == "bytes=0-262143") continue;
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
    // A resume whose bytes are gone asks for the whole file; that answer is refused and
    // the run starts over, whose fresh start takes the file by ranges alone.
    WorkerRun run;
    run.start(params(fileUrl("short.bin", "size=3000000&shortWhole=1000000"), target(), 1, 5000));
    ASSERT_TRUE(run.waitFinal());
    ASSERT_EQ(text(run.finalEvent(), "type"), "done");
    EXPECT_EQ(num(run.finalEvent(), "received"), 3000000);
    EXPECT_EQ(fileSha(target()), expectedSha("short.bin", 3000000));
}

TEST_F(HostileServerTest, AStreamWithoutEndStopsWhileTheDiskReserveRemains) {
    // A reserve as large as the volume makes the very first check stop the stream.
    setDownloadDiskReserve({std::numeric_limits<qint64>::max() / 4, 100, {}});
    WorkerRun run;
    run.start(params(fileUrl("endless.bin", "endless=1&ranges=0"), target()));
    ASSERT_TRUE(run.waitFinal());
    EXPECT_EQ(text(run.finalEvent(), "type"), "failed");
    EXPECT_EQ(text(run.finalEvent(), "error"), DownloadTexts::diskError);
}

TEST_F(HostileServerTest, DiskReserveIsTheSmallerOfItsCapAndAShareOfTheVolume) {
    const DownloadDiskReserve reserve;  // as shipped
    EXPECT_EQ(diskReserveBytes(reserve, 24LL << 20), (24LL << 20) * 2 / 100);
    EXPECT_EQ(diskReserveBytes(reserve, 1LL << 40), 256LL << 20);
    const QStorageInfo volume(dir.path());
    const qint64 free = volume.bytesAvailable();
    EXPECT_FALSE(belowDiskReserve(target(), {0, 0, {}}));
    EXPECT_TRUE(belowDiskReserve(target(), {free + (1LL << 30), 100, {}}));
    EXPECT_FALSE(belowDiskReserve(target(), {0, 0, {}}, free / 2));
    EXPECT_TRUE(belowDiskReserve(target(), {0, 0, {}}, free + (1LL << 30)));
    // A volume that cannot be read refuses nothing.
    EXPECT_FALSE(belowDiskReserve(target(), {0, 100, [](const std::string&) { return std::optional<VolumeSpace>(); }}));
}

namespace {
// A volume of `total` bytes with `free` of them free, as the worker reads it.
DownloadDiskReserve volumeOf(qint64 total, qint64 free) {
    DownloadDiskReserve r;
    r.readSpace = [total, free](const std::string&) { return std::optional<VolumeSpace>(VolumeSpace{total, free}); };
    return r;
}

// The one stream and segments of a film that fits.
struct FittingFilm {
    const char* name;
    qint64 size;
    int segments;
};
constexpr FittingFilm kFittingFilms[] = {
    {"fit1.bin", 60000000, 1}, {"fit2.bin", 50000000, 2}, {"fit8.bin", 60000000, 8}};

}  // namespace

TEST_F(HostileServerTest, AKnownLengthTheVolumeCannotHoldFailsBeforeAByteIsWritten) {
    // 100 MB onto a 24 MiB volume with 20 MiB free, as one stream and in segments.
    setDownloadDiskReserve(volumeOf(24LL << 20, 20LL << 20));
    for (const int segments : {1, 4}) {
        WorkerRun run;
        run.start(params(fileUrl("big" + std::to_string(segments) + ".bin", "size=100000000"), target(), segments));
        ASSERT_TRUE(run.waitFinal()) << segments;
        EXPECT_EQ(text(run.finalEvent(), "type"), "failed") << segments;
        EXPECT_EQ(text(run.finalEvent(), "error"), DownloadTexts::diskError) << segments;
        EXPECT_TRUE(run.eventsOfType("started").empty()) << segments;
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty())
            << QDir(dir.path()).entryList(QDir::Files).join(", ").toStdString();
    }
}

TEST_F(HostileServerTest, ASmallFileOfUnknownLengthFitsASmallVolume) {
    // 2 MiB free on a 24 MiB volume: the reserve of a share of the volume leaves room for it.
    setDownloadDiskReserve(volumeOf(24LL << 20, 2LL << 20));
    WorkerRun run;
    run.start(params(fileUrl("tiny.bin", "size=300000&unknownLength=1"), target()));
    ASSERT_TRUE(run.waitFinal());
    ASSERT_EQ(text(run.finalEvent(), "type"), "done") << text(run.finalEvent(), "error").toStdString();
    EXPECT_EQ(readAll(target()), expected("tiny.bin", 300000));
}

void HostileServerTest::downloadFittingFilms(const QString& folder) {
    for (const auto& film : kFittingFilms) {
        const QString path = folder + "/" + QString::fromLatin1(film.name) + QStringLiteral(".mkv");
        WorkerRun run;
        run.start(params(fileUrl(film.name, "size=" + std::to_string(film.size)), path, film.segments));
        ASSERT_TRUE(run.waitFinal(60000)) << film.name;
        ASSERT_EQ(text(run.finalEvent(), "type"), "done") << film.name << text(run.finalEvent(), "error").toStdString();
        EXPECT_EQ(fileSha(path), expectedSha(film.name, film.size)) << film.name;
        ASSERT_TRUE(QFile::remove(path));
    }
}

TEST_F(HostileServerTest, BlocksReservedForTheFilmAreNotCountedTwice) {
    // A 64 MiB volume whose free space is what the folder's files do not hold.
    const QString folder = dir.path();
    DownloadDiskReserve reserve;
    reserve.readSpace = [folder](const std::string&) {
        qint64 held = 0;
        for (const auto& info : QDir(folder).entryInfoList(QDir::Files))
            held += allocatedFileBytes(info.absoluteFilePath());
        return std::optional<VolumeSpace>(VolumeSpace{64LL << 20, (64LL << 20) - held});
    };
    setDownloadDiskReserve(reserve);
    downloadFittingFilms(dir.path());
}

TEST_F(HostileServerTest, AVolumeFilledFromElsewhereStopsTheTransferWhileTheReserveRemains) {
    // 100 MiB volume (2 MiB reserve), 40 MiB free; once 8 MiB have arrived another
    // program takes 20 MiB: the 22 MiB still to come no longer fit.
    const QString folder = dir.path();
    DownloadDiskReserve reserve;
    reserve.readSpace = [folder](const std::string&) {
        qint64 written = 0;
        for (const auto& info : QDir(folder).entryInfoList(QDir::Files)) written += info.size();
        const qint64 taken = written >= (8LL << 20) ? (20LL << 20) : 0;
        return std::optional<VolumeSpace>(VolumeSpace{100LL << 20, (40LL << 20) - written - taken});
    };
    setDownloadDiskReserve(reserve);
    WorkerRun run;
    run.start(params(fileUrl("fill.bin", "size=31457280"), target()));
    ASSERT_TRUE(run.waitFinal(30000));
    EXPECT_EQ(text(run.finalEvent(), "type"), "failed");
    EXPECT_EQ(text(run.finalEvent(), "error"), DownloadTexts::diskError);
    EXPECT_FALSE(run.eventsOfType("started").empty());
    EXPECT_LT(QFileInfo(target()).size(), 31457280);
}

// A real 24 MiB volume (a tmpfs), where this process may mount one.
class SmallVolumeTest : public HostileServerTest {
protected:
    explicit SmallVolumeTest(const char* sizeOption = "size=24m") : sizeOption_(sizeOption) {}
    void SetUp() override {
        HostileServerTest::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "mounting a volume needs root";
        ASSERT_TRUE(volumeDir.isValid());
        if (::mount("tmpfs", volumeDir.path().toStdString().c_str(), "tmpfs", 0, sizeOption_) != 0)
            GTEST_SKIP() << "no tmpfs could be mounted here";
        mounted = true;
    }
    void TearDown() override {
        if (mounted) ::umount2(volumeDir.path().toStdString().c_str(), MNT_DETACH);
        HostileServerTest::TearDown();
    }
    qint64 freeBytes() const {
        struct statvfs vfs {};
        if (::statvfs(volumeDir.path().toStdString().c_str(), &vfs) != 0) return -1;
        return qint64(vfs.f_bavail) * qint64(vfs.f_frsize);
    }
    QString onVolume(const QString& name) const { return volumeDir.path() + "/" + name; }

    QTemporaryDir volumeDir;
    bool mounted = false;

private:
    const char* sizeOption_;
};

// A 64 MiB volume: room for a 60 MB film and the reserve.
class FilmVolumeTest : public SmallVolumeTest {
protected:
    FilmVolumeTest() : SmallVolumeTest("size=64m") {}
};

TEST_F(FilmVolumeTest, AFilmThatFitsTheVolumeDownloads) { downloadFittingFilms(volumeDir.path()); }

TEST_F(SmallVolumeTest, AStreamWithoutEndLeavesTheReserveFree) {
    // 2 % of 24 MiB stay free, whatever the body brings.
    const qint64 reserve = diskReserveBytes(DownloadDiskReserve{}, 24LL << 20);
    for (const char* query : {"endless=1&ranges=0", "size=100000000&unknownLength=1"}) {
        WorkerRun run;
        run.start(params(fileUrl("endless.bin", query), onVolume("endless.mkv")));
        ASSERT_TRUE(run.waitFinal(30000)) << query;
        EXPECT_EQ(text(run.finalEvent(), "type"), "failed") << query;
        EXPECT_EQ(text(run.finalEvent(), "error"), DownloadTexts::diskError) << query;
        EXPECT_GE(freeBytes(), reserve) << query;
        for (const QString& name : QDir(volumeDir.path()).entryList(QDir::Files)) QFile::remove(onVolume(name));
    }
}

TEST_F(SmallVolumeTest, AFileLargerThanTheVolumeLeavesItAsItWasAndASmallOneFits) {
    const qint64 freeBefore = freeBytes();
    for (const int segments : {1, 4}) {
        WorkerRun run;
        run.start(params(fileUrl("hundred" + std::to_string(segments) + ".bin", "size=100000000"),
                         onVolume("hundred.mkv"), segments));
        ASSERT_TRUE(run.waitFinal()) << segments;
        EXPECT_EQ(text(run.finalEvent(), "type"), "failed") << segments;
        EXPECT_EQ(text(run.finalEvent(), "error"), DownloadTexts::diskError) << segments;
        EXPECT_TRUE(QDir(volumeDir.path()).entryList(QDir::Files).isEmpty()) << segments;
        EXPECT_EQ(freeBytes(), freeBefore) << segments;
    }
    // A file of unknown length far below the old 256 MiB minimum arrives whole.
    WorkerRun run;
    run.start(params(fileUrl("small.bin", "size=1048576&unknownLength=1"), onVolume("small.mkv")));
    ASSERT_TRUE(run.waitFinal());
    ASSERT_EQ(text(run.finalEvent(), "type"), "done") << text(run.finalEvent(), "error").toStdString();
    EXPECT_EQ(readAll(onVolume("small.mkv")), expected("small.bin", 1048576));
}

TEST_F(HostileServerTest, AServerThatHandsOutTheFileInPiecesIsFollowedToTheEnd) {
    // Every 206 carries at most 1 MiB, with a Content-Range that says so. Ten pieces per
    // segment are more than a segment's retries; none of them is one.
    struct Case {
        const char* name;
        qint64 size;
        int segments;
    } cases[] = {{"capped1.bin", 6000000, 1}, {"capped2.bin", 20000000, 2}};
    for (const auto& c : cases) {
        const QString path = target(QString::fromLatin1(c.name) + QStringLiteral(".mkv"));
        WorkerRun run;
        run.start(params(fileUrl(c.name, "size=" + std::to_string(c.size) + "&capRange=1048576"), path, c.segments));
        ASSERT_TRUE(run.waitFinal(60000)) << c.name;
        ASSERT_EQ(text(run.finalEvent(), "type"), "done") << c.name << text(run.finalEvent(), "error").toStdString();
        EXPECT_EQ(run.eventsOfType("started").size(), 1u) << c.name;
        EXPECT_EQ(fileSha(path), expectedSha(c.name, c.size)) << c.name;
        // Each piece was asked for from the byte after the last one: no byte twice, no retry.
        std::set<std::string> starts;
        int asked = 0;
        for (const auto& r : service.requestsTo("/files/" + std::string(c.name))) {
            const auto range = r.headers.find("Range");
            if (range == r.headers.end() || range->second == "bytes=0-0") continue;
            ++asked;
            starts.insert(range->second.substr(0, range->second.find('-')));
        }
        EXPECT_EQ(int(starts.size()), asked) << c.name;
        EXPECT_LE(asked, int(c.size / 1048576) + 2 * c.segments + 1) << c.name;
    }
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
