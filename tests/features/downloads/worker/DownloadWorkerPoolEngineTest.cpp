// Worker threads taken again by the next download, and the first request that
// brings a small file whole, against the local service.

#include "EngineTestSupport.h"

#include "features/downloads/worker/DownloadErrors.h"
#include "features/downloads/worker/SegmentFiles.h"

#include <algorithm>

using namespace downloads;

using namespace engine_test;

namespace {

// These tests watch how finished worker threads and their connections are taken again, and how
// much the first request of a download brings. A test runs downloads through download() or a
// WorkerRun, then compares the pool's counters with values read earlier in the same test, and the
// Range headers the service saw with the ones expected. holdRoute() keeps an answer back, so that
// a worker stays busy for as long as a test needs it.
class WorkerPoolTest : public EngineFixture {
protected:
    // A waiting thread keeps its connection however long the machine takes between two downloads.
    void SetUp() override {
        // Comes before EngineFixture::SetUp() because that call starts the service.
        service.setIdleConnectionLifetime(120);
        EngineFixture::SetUp();
    }
    // The Range header of each request for /files/<name>, in order.
    std::vector<std::string> rangesAskedFor(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& r : service.requestsTo("/files/" + name)) {
            // A request without a Range header is recorded as an empty string, so the list still
            // has one entry per request.
            const auto it = r.headers.find("Range");
            out.push_back(it == r.headers.end() ? std::string() : it->second);
        }
        return out;
    }

    // Downloads one file to its end; answers its final event.
    QVariantMap download(const std::string& name, const std::string& query, int segments = 1) {
        WorkerRun run;
        run.start(params(fileUrl(name, query), target(QString::fromStdString(name)), segments));
        // EXPECT and not ASSERT, since ASSERT returns without a value and this method has one to
        // return. After a timeout finalEvent() is an empty map, whose type matches none of the
        // callers' checks. Waiting for the thread's end too keeps this run from overlapping the
        // next one.
        EXPECT_TRUE(run.waitFinal()) << name;
        EXPECT_TRUE(run.waitThreadEnd()) << name;
        return run.finalEvent();
    }
};

}  // namespace

TEST_F(WorkerPoolTest, SmallFilesOneAfterAnotherShareOneThreadAndOneConnection) {
    constexpr int kFiles = 6;
    constexpr qint64 kSize = 100000;
    download("warm.bin", "size=10");  // a thread waiting, as after any earlier download
    FakeFiles::connections(service, true);
    // Read after the warm-up, so the thread that download may have started is not counted against
    // the loop.
    const int startedBefore = downloadWorkerPoolStats().started;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "small" + std::to_string(i) + ".bin";
        // Eight segments are allowed, yet 100000 bytes fit within the first range of 262144, so
        // one request per file is expected.
        const QVariantMap fin = download(name, "size=" + std::to_string(kSize), 8);
        ASSERT_EQ(text(fin, "type"), "done") << text(fin, "error").toStdString();
        EXPECT_EQ(readAll(target(QString::fromStdString(name))), expected(name, kSize));
        // The first request's answer was the whole file.
        EXPECT_EQ(rangesAskedFor(name), std::vector<std::string>{"bytes=0-262143"}) << name;
    }
    // None of the six files may have started a thread; each took the one that was waiting.
    EXPECT_EQ(downloadWorkerPoolStats().started, startedBefore);
    EXPECT_EQ(FakeFiles::connections(service), 1);
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(WorkerPoolTest, ADownloadSpawnedWhileAnotherWaitsGetsAThreadOfItsOwn) {
    auto hold = service.holdRoute("/files/held.bin");
    WorkerRun held;
    held.start(params(fileUrl("held.bin", "size=5000"), target("held.bin")));
    // Once the service holds the request, the first worker is surely busy and cannot be given to
    // the next download.
    ASSERT_TRUE(waitUntil([&] { return hold->held(); }));

    // Ends while the first still waits for its answer.
    WorkerRun other;
    other.start(params(fileUrl("other.bin", "size=5000"), target("other.bin")));
    ASSERT_TRUE(other.waitFinal());
    EXPECT_EQ(text(other.finalEvent(), "type"), "done");
    EXPECT_FALSE(held.hasFinal());
    // At least two and not exactly two, because threads waiting for work are counted as well.
    EXPECT_GE(downloadWorkerPoolStats().alive, 2);

    hold->release();
    // The held download must still finish with its own bytes after another one ran to its end
    // beside it.
    ASSERT_TRUE(held.waitFinal());
    EXPECT_EQ(text(held.finalEvent(), "type"), "done");
    EXPECT_EQ(readAll(target("held.bin")), expected("held.bin", 5000));
}

TEST_F(WorkerPoolTest, AKilledDownloadFreesItsThreadForTheNext) {
    auto hold = service.holdRoute("/files/killed.bin");
    WorkerRun killed;
    killed.start(params(fileUrl("killed.bin", "size=5000"), target("killed.bin")));
    ASSERT_TRUE(waitUntil([&] { return hold->held(); }));
    // Read while the doomed download is running, so its own thread is already in the count.
    const int started = downloadWorkerPoolStats().started;
    killed.thread->kill();
    // The route is still held here, so the worker has to end through the kill and not because an
    // answer came.
    EXPECT_TRUE(joinFinishedDownloadWorkers(5000));
    EXPECT_TRUE(killed.waitThreadEnd());
    EXPECT_FALSE(killed.hasFinal());  // a killed download sends nothing more

    const QVariantMap fin = download("after.bin", "size=5000");
    EXPECT_EQ(text(fin, "type"), "done");
    // An unchanged count shows that the second download ran on a thread that already existed.
    EXPECT_EQ(downloadWorkerPoolStats().started, started);
    hold->release();
}

TEST_F(WorkerPoolTest, AThreadLeftWithoutWorkEnds) {
    // Starts from fastTimings() so that only the idle time differs from the other tests;
    // TearDown() puts the saved timings back.
    DownloadWorkerTimings t = fastTimings();
    t.idleThreadMs = 50;
    setDownloadWorkerTimings(t);
    EXPECT_EQ(text(download("idle.bin", "size=5000"), "type"), "done");
    // With no thread left alive, the next download cannot take a waiting one, which makes the
    // exact count of one more start below hold.
    ASSERT_TRUE(waitUntil([] { return downloadWorkerPoolStats().alive == 0; }, 10000));
    // The next download starts a thread again.
    const int started = downloadWorkerPoolStats().started;
    EXPECT_EQ(text(download("again.bin", "size=5000"), "type"), "done");
    EXPECT_EQ(downloadWorkerPoolStats().started, started + 1);
}

// A plain TEST, without the fixture, that looks at a default-constructed value and not at the
// timings in force, which the fixture replaces.
TEST(WorkerPoolTimings, AThreadWaitsSecondsForTheNextDownload) {
    EXPECT_EQ(DownloadWorkerTimings{}.idleThreadMs, 3000);
}

// The first request asks for a small file's whole length: what fits comes in one
// answer; of a larger file its bytes begin the file and the transfer goes on after them.
struct FirstAnswerCase {
    // Names the served file and also the test case, so it may hold only letters, digits and
    // underscores, as GoogleTest requires.
    const char* name;
    qint64 size;
    // Put directly after the size value in the URL, so a non-empty one has to begin with "&".
    const char* query;
    int segments;
    std::vector<std::string> ranges;  // asked for, in order
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const FirstAnswerCase& c, std::ostream* os) { *os << c.name; }

// WorkerPoolTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FirstAnswerTest : public WorkerPoolTest, public ::testing::WithParamInterface<FirstAnswerCase> {};

TEST_P(FirstAnswerTest, TakesWhatTheFirstAnswerHolds) {
    const auto& c = GetParam();
    const std::string name = std::string(c.name) + ".bin";
    WorkerRun run;
    run.start(params(fileUrl(name, "size=" + std::to_string(c.size) + c.query), target(), c.segments));
    ASSERT_TRUE(run.waitFinal());
    ASSERT_EQ(text(run.finalEvent(), "type"), "done") << text(run.finalEvent(), "error").toStdString();
    EXPECT_EQ(fileSha(target()), expectedSha(name, c.size));
    const auto started = run.eventsOfType("started");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_FALSE(started[0].value("resumed").toBool());  // a fresh start, whatever the first answer brought
    auto ranges = rangesAskedFor(name);
    // Segments run side by side, so only the first request has a fixed place. The rest are sorted
    // as text, not as numbers: "bytes=2097152-" comes before "bytes=262144-" because 0 is less
    // than 6. A case must list its ranges in that order. The min() keeps the start of the sort
    // valid when no request was recorded.
    std::sort(ranges.begin() + std::min<size_t>(1, ranges.size()), ranges.end());
    EXPECT_EQ(ranges, c.ranges);
    EXPECT_TRUE(leftovers().isEmpty());
}

// The first range, 0 to 262143, covers 262144 bytes, so a file one byte longer needs a second
// request from 262144. Without validators that request starts at 196608, repeating 65536 bytes.
// With four segments of an 8388608 byte file each is 2097152 long, and the first one goes on at
// 262144 up to 2097151.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstAnswerTest,
    ::testing::Values(FirstAnswerCase{"one_byte", 1, "", 8, {"bytes=0-262143"}},
                      FirstAnswerCase{"exactly_the_first_range", kCarriedFileBytes, "", 8, {"bytes=0-262143"}},
                      FirstAnswerCase{"ranges_ignored", 100000, "&ranges=0", 8, {"bytes=0-262143"}},
                      FirstAnswerCase{
                          "one_byte_more", kCarriedFileBytes + 1, "", 1, {"bytes=0-262143", "bytes=262144-"}},
                      // Without validators the range repeats the last bytes it continues, and compares them.
                      FirstAnswerCase{"one_byte_more_without_validators",
                                      kCarriedFileBytes + 1,
                                      "&etag=0&lastmod=0",
                                      1,
                                      {"bytes=0-262143", "bytes=196608-"}},
                      FirstAnswerCase{"segments",
                                      8 * 1048576,
                                      "",
                                      4,
                                      {"bytes=0-262143", "bytes=2097152-4194303", "bytes=262144-2097151",
                                       "bytes=4194304-6291455", "bytes=6291456-8388607"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkerPoolTest, ASmallFileCutShortKeepsItsBytesAndAPlanForTheResume) {
    WorkerRun run;
    run.start(params(fileUrl("cut.bin", "size=100000&drop=60000&dropFirst=1"), target()));
    ASSERT_TRUE(run.waitFinal());
    EXPECT_EQ(text(run.finalEvent(), "type"), "failed");
    EXPECT_EQ(num(run.finalEvent(), "received"), 60000);
    EXPECT_TRUE(QFile::exists(metaPathFor(target())));

    WorkerRun resumed;
    // The start offset is the count the first run reported; the comparison of the whole file below
    // covers both the kept beginning and the bytes added after it.
    resumed.start(params(fileUrl("cut.bin", "size=100000&drop=60000&dropFirst=1"), target(), 1, 60000));
    ASSERT_TRUE(resumed.waitFinal());
    EXPECT_EQ(text(resumed.finalEvent(), "type"), "done");
    EXPECT_EQ(readAll(target()), expected("cut.bin", 100000));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(WorkerPoolTest, AnHtmlPageAsTheFirstAnswerIsNeverKept) {
    // One size fits within the first range and the other goes far beyond it, so the page is
    // refused both where the first answer would be the whole file and where more would follow.
    for (const char* query : {"size=100000&htmlBody=1", "size=5000000&htmlBody=1"}) {
        WorkerRun run;
        run.start(params(fileUrl("page.bin", query), target(), 4));
        ASSERT_TRUE(run.waitFinal());
        EXPECT_EQ(text(run.finalEvent(), "type"), "failed") << query;
        EXPECT_EQ(text(run.finalEvent(), "error"), DownloadTexts::notAFile) << query;
        EXPECT_FALSE(QFile::exists(target())) << query;
        EXPECT_TRUE(leftovers().isEmpty()) << query;
    }
}
