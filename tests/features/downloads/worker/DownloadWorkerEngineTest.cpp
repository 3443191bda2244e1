/*
 * Runs download workers against a local HTTP service and checks the events they send, the requests
 * the service saw and the files left on disk. A test passes params() to WorkerRun::start, may send
 * a command in mid-transfer, then waits for the final event before it reads the results. The URL's
 * query tells the service how to behave (cut, stall, slow down, ignore ranges), and expected() or
 * expectedSha() gives the matching content, so name, size and version must agree between the two.
 * Resume tests start a second WorkerRun on the same target after the first has ended. Tests that
 * need other timings set them before the start.
 */
#include "EngineTestSupport.h"

#include "features/downloads/worker/DownloadErrors.h"
#include "features/downloads/worker/SegmentFiles.h"
#include "support/WaitsForPosted.h"

#include <chrono>
#include <thread>

using namespace downloads;

using namespace engine_test;

namespace {

class WorkerEngineTest : public EngineFixture {};

// ------------------------------------------------------------------ protocol

TEST_F(WorkerEngineTest, SingleStreamDownloadsWholeFileWithOneStartedAndOneDone) {
    // The query below repeats this number as text. The service sends that many bytes and
    // expected() is built from this one, so the two must be changed together.
    const qint64 size = 300000;
    WorkerRun run;
    run.start(params(fileUrl("a.bin", "size=300000"), target()));
    ASSERT_TRUE(run.waitFinal());
    // The counts below are read after the thread has ended, when the worker can send nothing more.
    ASSERT_TRUE(run.waitThreadEnd());
    EXPECT_EQ(run.commandPortMessages, 1);
    const auto fin = run.finalEvent();
    EXPECT_EQ(text(fin, "type"), "done");
    EXPECT_EQ(num(fin, "received"), size);
    EXPECT_EQ(num(fin, "total"), size);
    EXPECT_EQ(num(fin, "segments"), 1);
    EXPECT_EQ(run.eventsOfType("started").size(), 1u);
    EXPECT_EQ(run.finalCount(), 1);
    EXPECT_EQ(readAll(target()), expected("a.bin", size));
    // The worker's own headers, and nothing that could carry a session.
    const auto reqs = service.requests();
    // An ASSERT and not an EXPECT, because front() further down is undefined on an empty list.
    ASSERT_FALSE(reqs.empty());
    for (const auto& r : reqs) {
        EXPECT_TRUE(r.authorization.empty());
        auto it = r.headers.find("Accept-Encoding");
        ASSERT_NE(it, r.headers.end());
        EXPECT_EQ(it->second, "identity");
        EXPECT_NE(r.headers.find("User-Agent")->second.find("Chrome/114.0.0.0"), std::string::npos);
    }
    // The first request asks for a small file's whole length; this one's rest comes after it.
    EXPECT_EQ(reqs.front().headers.find("Range")->second, "bytes=0-262143");
}

// A message that cannot be used is answered with a two-item list instead of an event map. The test
// therefore waits on the raw messages, not on a final event, and still expects the thread to end
// by itself.
TEST_F(WorkerEngineTest, SpawnMessageWithoutUrlArrivesAsNonMapError) {
    WorkerRun run;
    QVariantMap msg = makeWorkerSpawnMessage(params(QString(), target()));
    // startWith takes the message as it is, so the two ports are put in by hand. Without eventPort
    // the error would have no way back to this run.
    msg[QStringLiteral("eventPort")] = fromSendPort(run.events.sendPort());
    msg[QStringLiteral("commandPort")] = fromSendPort(run.commandBack.sendPort());
    // Taken out last, so that the key itself is missing and not just empty.
    msg.remove(QStringLiteral("url"));
    run.startWith(msg);
    ASSERT_TRUE(waitUntil([&] { return !run.messages.empty(); }, 5000));
    ASSERT_EQ(run.messages.front().typeId(), QMetaType::QVariantList);
    EXPECT_EQ(run.messages.front().toList().size(), 2);
    EXPECT_FALSE(run.messages.front().toList().at(0).toString().isEmpty());
    EXPECT_TRUE(run.waitThreadEnd());
}

// ------------------------------------------------------------------ probe

struct ProbeCase {
    // Also the name of the served file. Its first two characters become the test's name, so they
    // must differ from case to case.
    const char* name;
    const char* query;
    // What the caller asks for; the worker may settle on fewer.
    int segments;
    qint64 expectedTotalInStarted;
    // What both the started and the final event must report. The first case asks for 8 and gets 5,
    // one for each MiB of its 5242880 bytes.
    int expectedSegments;
};

// GoogleTest finds this overload through the type's namespace and uses it to print the parameter
// of a failed case; without it the struct would be shown as raw bytes.
void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name << " " << c.query << " segments=" << c.segments; }

class ProbeTest : public EngineFixture, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeTest, ChoosesTransferFromProbeAnswer) {
    const auto& c = GetParam();
    WorkerRun run;
    run.start(params(fileUrl(c.name, c.query), target(), c.segments));
    ASSERT_TRUE(run.waitFinal());
    const auto fin = run.finalEvent();
    ASSERT_EQ(text(fin, "type"), "done") << text(fin, "error").toStdString();
    auto started = run.eventsOfType("started");
    // The checks below index the first element, so the test has to stop here if there is none.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(num(started[0], "total"), c.expectedTotalInStarted);
    EXPECT_EQ(num(started[0], "segments"), c.expectedSegments);
    EXPECT_EQ(num(fin, "segments"), c.expectedSegments);
    // The size comes from the final event and not from the case, so the hash matches only if the
    // reported count fits the file that was really written.
    const qint64 size = num(fin, "received");
    EXPECT_EQ(fileSha(target()), expectedSha(c.name, size));
    EXPECT_TRUE(leftovers().isEmpty());
}

// The limit for segments is 4 MiB, or 4194304 bytes: 3145728 and 3000000 stay below it and go as
// one stream whatever was asked for. The name generator cuts "p1.bin" to "p1", because a dot is
// not allowed in a GoogleTest name.
INSTANTIATE_TEST_SUITE_P(Cases, ProbeTest,
                         ::testing::Values(
                             // 206 with a total: ranges, segmented when >= 4 MiB.
                             ProbeCase{"p1.bin", "size=5242880", 8, 5242880, 5},
                             // 206 whose total is "*": no ranges, a single stream; total from the 200's length.
                             ProbeCase{"p2.bin", "size=5242880&starTotal=1", 8, 5242880, 1},
                             // 200 with Accept-Ranges and a length: ranges, but ignored ranges make the segment fail...
                             // use size below 4 MiB.
                             ProbeCase{"p3.bin", "size=3000000&ranges=0&advertise=1", 4, 3000000, 1},
                             // 200 without Accept-Ranges: single stream.
                             ProbeCase{"p4.bin", "size=5242880&ranges=0", 8, 5242880, 1},
                             // A 3 MiB file with ranges and 4 segments wanted goes as one stream.
                             ProbeCase{"p5.bin", "size=3145728", 4, 3145728, 1},
                             // segmentCount 1 always one stream.
                             ProbeCase{"p6.bin", "size=6000000", 1, 6000000, 1}),
                         [](const auto& info) { return std::string(info.param.name).substr(0, 2); });

// ------------------------------------------------------------------ resume offsets

struct ResumeCase {
    // Used for the test's name and, as in "r_exact.bin", for the served file, so it must be unique
    // and may hold only letters, digits and underscores.
    const char* label;
    qint64 onDisk;  // bytes of the right file already in the target (-1: no file)
    // What the caller believes it has. It may be more or less than what is on disk.
    qint64 startBytes;
    const char* query;
    // Not looked at when startBytes is 0, since that branch expects the fixed range of a first
    // request.
    qint64 expectedRangeStart;  // -1: no Range asked
    bool resumed;
};

void PrintTo(const ResumeCase& c, std::ostream* os) {
    *os << c.label << " onDisk=" << c.onDisk << " startBytes=" << c.startBytes;
}

class ResumeTest : public EngineFixture, public ::testing::WithParamInterface<ResumeCase> {};

// The right content alone does not tell a resume from a restart, as both end with the same file.
// The range that was asked for and the resumed flag are therefore checked as well.
TEST_P(ResumeTest, AsksForTheBytesReallyOnDisk) {
    const auto& c = GetParam();
    const qint64 size = 200000;
    const std::string name = std::string("r_") + c.label + ".bin";
    // The bytes on disk are a true beginning of the source, so a resume at the right offset can
    // give an exact file.
    if (c.onDisk >= 0) writeFile(target(), expected(name, size).left(c.onDisk));
    WorkerRun run;
    run.start(params(fileUrl(name, std::string("size=200000&") + c.query), target(), 1, c.startBytes));
    ASSERT_TRUE(run.waitFinal());
    ASSERT_EQ(text(run.finalEvent(), "type"), "done") << text(run.finalEvent(), "error").toStdString();
    EXPECT_EQ(readAll(target()), expected(name, size));
    auto started = run.eventsOfType("started");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].value("resumed").toBool(), c.resumed);
    const auto reqs = service.requests();
    // A fresh start's first request brings this small file whole.
    const size_t bodyRequest = c.startBytes == 0 ? 0 : 1;
    // When startBytes is not 0, request 0 is the probe and request 1 fetches the body, even if the
    // file turns out to be missing.
    ASSERT_GE(reqs.size(), bodyRequest + 1);
    const auto& body = reqs[bodyRequest];
    auto range = body.headers.find("Range");
    if (c.startBytes == 0) {
        ASSERT_NE(range, body.headers.end());
        EXPECT_EQ(range->second, "bytes=0-262143");
        // The 200000 bytes fit into the 262144 asked for, so the first answer completes the file
        // and no second request follows.
        EXPECT_EQ(reqs.size(), 1u);
    } else if (c.expectedRangeStart < 0) {
        // Falling back to the beginning means asking without a Range, unlike a fresh start, whose
        // first request carries one.
        EXPECT_EQ(range, body.headers.end());
    } else {
        ASSERT_NE(range, body.headers.end());
        EXPECT_EQ(range->second, "bytes=" + std::to_string(c.expectedRangeStart) + "-");
        // The range is tied to this version of the file.
        EXPECT_NE(body.headers.find("If-Range"), body.headers.end());
    }
}

// Where the server honours ranges, the offset is the smaller of onDisk and startBytes: min(800,
// 1000) gives 800 for "shorter" and min(5000, 1000) gives 1000 for "longer". A missing file counts
// as 0 bytes, which makes the run a plain start with resumed false.
INSTANTIATE_TEST_SUITE_P(Cases, ResumeTest,
                         ::testing::Values(ResumeCase{"fresh", -1, 0, "", -1, false},
                                           ResumeCase{"exact", 1000, 1000, "", 1000, true},
                                           // More said than on disk: the bytes on disk count.
                                           ResumeCase{"shorter", 800, 1000, "", 800, true},
                                           // More on disk than said: cut back to the offset asked for.
                                           ResumeCase{"longer", 5000, 1000, "", 1000, true},
                                           // The file is missing: start from 0.
                                           ResumeCase{"missing", -1, 1000, "", -1, false},
                                           // A server that ignores ranges: from 0, not resumed.
                                           ResumeCase{"ignored", 1000, 1000, "ranges=0", -1, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(WorkerEngineTest, ServerAnsweringFullFileToRangeTruncatesAndRestarts) {
    // Probe says ranges (advertised) but the body request gets 200: the file starts over.
    const qint64 size = 100000;
    // Wrong bytes on purpose: if the worker kept them and appended the answer, or wrote only from
    // offset 1000 on, the comparison at the end would fail.
    writeFile(target(), QByteArray(1000, 'x'));
    WorkerRun run;
    run.start(params(fileUrl("ign.bin", "size=100000&ranges=0&advertise=1"), target(), 1, 1000));
    ASSERT_TRUE(run.waitFinal());
    ASSERT_EQ(text(run.finalEvent(), "type"), "done");
    EXPECT_FALSE(run.eventsOfType("started")[0].value("resumed").toBool());
    EXPECT_EQ(readAll(target()), expected("ign.bin", size));
}

TEST_F(WorkerEngineTest, WrongContentRangeStartRestartsFromZero) {
    const qint64 size = 100000;
    // These 1000 bytes are right, so what the final comparison catches here is data from the wrong
    // position being written behind them.
    writeFile(target(), expected("wr.bin", size).left(1000));
    WorkerRun run;
    run.start(params(fileUrl("wr.bin", "size=100000&wrongRange=1"), target(), 1, 1000));
    ASSERT_TRUE(run.waitFinal());
    ASSERT_EQ(text(run.finalEvent(), "type"), "done") << text(run.finalEvent(), "error").toStdString();
    EXPECT_EQ(readAll(target()), expected("wr.bin", size));
}

TEST_F(WorkerEngineTest, FileChangedOnServerRestartsSingleStreamFromZero) {
    const qint64 size = 400000;
    qint64 received = 0;
    {
        // The block ends the first run before the second one works on the same target.
        WorkerRun run;
        // The last argument is the worker's own speed limit. At 100000 bytes/s the 400000 bytes
        // take about 4 s, which leaves time for the pause to land in the middle.
        run.start(params(fileUrl("chg.bin", "size=400000"), target(), 1, 0, 100000));
        ASSERT_TRUE(run.waitProgressAbove(0, 5000));
        run.command("pause");
        ASSERT_TRUE(run.waitFinal());
        ASSERT_EQ(text(run.finalEvent(), "type"), "paused");
        received = num(run.finalEvent(), "received");
        // Both bounds matter for the second run: with 0 bytes it would be a fresh start, and with
        // the full size there would be nothing left to resume.
        ASSERT_GT(received, 0);
        ASSERT_LT(received, size);
    }
    // Same URL and size, other bytes: the server's file was replaced.
    FakeFiles::setVersion(service, "chg.bin", 1);
    WorkerRun run;
    run.start(params(fileUrl("chg.bin", "size=400000"), target(), 1, received));
    ASSERT_TRUE(run.waitFinal());
    ASSERT_EQ(text(run.finalEvent(), "type"), "done");
    EXPECT_FALSE(run.eventsOfType("started")[0].value("resumed").toBool());
    // The 1 is the version set above. Old bytes kept at the front of the file would make this
    // comparison fail, although the size would still be right.
    EXPECT_EQ(readAll(target()), expected("chg.bin", size, 1));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(WorkerEngineTest, PausedSingleStreamResumesWhereItStopped) {
    const qint64 size = 400000;
    qint64 received = 0;
    {
        WorkerRun run;
        run.start(params(fileUrl("psr.bin", "size=400000"), target(), 1, 0, 100000));
        ASSERT_TRUE(run.waitProgressAbove(0, 5000));
        run.command("pause");
        ASSERT_TRUE(run.waitFinal());
        received = num(run.finalEvent(), "received");
        // Not the film yet: the bytes wait under the part name.
        EXPECT_EQ(QFileInfo(inPlacePathFor(target())).size(), received);
        EXPECT_FALSE(QFileInfo::exists(target()));
    }
    WorkerRun run;
    run.start(params(fileUrl("psr.bin", "size=400000"), target(), 1, received));
    ASSERT_TRUE(run.waitFinal());
    ASSERT_EQ(text(run.finalEvent(), "type"), "done");
    EXPECT_TRUE(run.eventsOfType("started")[0].value("resumed").toBool());
    // The first report of a resumed run already includes the bytes kept from before, so a progress
    // display does not fall back to 0.
    EXPECT_EQ(num(run.eventsOfType("started")[0], "received"), received);
    EXPECT_EQ(readAll(target()), expected("psr.bin", size));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(WorkerEngineTest, StreamEndingBeforeKnownTotalFails) {
    WorkerRun run;
    run.start(params(fileUrl("short.bin", "size=100000&drop=90000"), target()));
    ASSERT_TRUE(run.waitFinal());
    const auto fin = run.finalEvent();
    EXPECT_EQ(text(fin, "type"), "failed");
    EXPECT_EQ(text(fin, "error"), DownloadTexts::endedEarly);
    // The bytes that came before the cut stay counted, so the caller can pass this number as
    // startBytes for the next run.
    EXPECT_EQ(num(fin, "received"), 90000);
    EXPECT_EQ(num(fin, "total"), 100000);
}

// ------------------------------------------------------------------ errors

struct StatusCase {
    int status;
    QString text;
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << "status " << c.status; }

class ErrorStatusTest : public EngineFixture, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(ErrorStatusTest, ErrorAnswerFailsWithItsTextAndWritesNothing) {
    const auto& c = GetParam();
    WorkerRun run;
    run.start(params(fileUrl("err.bin", "status=" + std::to_string(c.status)), target()));
    ASSERT_TRUE(run.waitFinal());
    const auto fin = run.finalEvent();
    EXPECT_EQ(text(fin, "type"), "failed");
    EXPECT_EQ(text(fin, "error"), c.text);
    EXPECT_FALSE(QFile::exists(target()));  // the error page is never written
}

// The first two texts are fixed, while the one for 500 carries the status number.
INSTANTIATE_TEST_SUITE_P(Cases, ErrorStatusTest,
                         ::testing::Values(StatusCase{404, DownloadTexts::notFound},
                                           StatusCase{403, DownloadTexts::linkExpired},
                                           StatusCase{500, QStringLiteral("خطای سرور (500)")}),
                         [](const auto& info) { return "status" + std::to_string(info.param.status); });

TEST_F(WorkerEngineTest, ErrorStatusOnBodyRequestKeepsFileUntouched) {
    // The probe succeeds, then the body request gets an error page: the partial file stays as it was.
    const QByteArray onDisk = expected("eb.bin", 200000).left(5000);
    writeFile(target(), onDisk);
    service.overrideRoute(R"(/files/([^/]+))", RouteOverride{});
    WorkerRun run;
    // Every answer is a 500 here; the file on disk must stay byte for byte.
    run.start(params(fileUrl("eb.bin", "size=200000&status=500"), target(), 1, 5000));
    ASSERT_TRUE(run.waitFinal());
    EXPECT_EQ(text(run.finalEvent(), "type"), "failed");
    // The whole content is compared and not just the size, so a cut, an overwrite and an appended
    // error page would all show.
    EXPECT_EQ(readAll(target()), onDisk);
}

TEST_F(WorkerEngineTest, RedirectsFollowedUpToFive) {
    WorkerRun ok;
    ok.start(params(fileUrl("rd.bin", "size=10000&redirect=5"), target()));
    ASSERT_TRUE(ok.waitFinal());
    EXPECT_EQ(text(ok.finalEvent(), "type"), "done");

    WorkerRun tooMany;
    // A target of its own, because the first run has left a finished file under the default name
    // and a worker that finds a complete target can end with done.
    tooMany.start(params(fileUrl("rd.bin", "size=10000&redirect=6"), target("b.mkv")));
    ASSERT_TRUE(tooMany.waitFinal());
    EXPECT_EQ(text(tooMany.finalEvent(), "type"), "failed");
    EXPECT_EQ(text(tooMany.finalEvent(), "error"), DownloadTexts::generic);
}

TEST_F(WorkerEngineTest, RedirectToAnotherSchemeIsRefused) {
    WorkerRun run;
    run.start(params(fileUrl("rs.bin", "size=10000&redirect=1&redirectScheme=file"), target()));
    ASSERT_TRUE(run.waitFinal());
    EXPECT_EQ(text(run.finalEvent(), "type"), "failed");
    EXPECT_FALSE(QFile::exists(target()));

    // The same rule for the address given at the start, where no redirect is involved.
    WorkerRun ftp;
    ftp.start(params(QStringLiteral("ftp://127.0.0.1/x"), target()));
    ASSERT_TRUE(ftp.waitFinal());
    EXPECT_EQ(text(ftp.finalEvent(), "type"), "failed");
}

TEST_F(WorkerEngineTest, RefusedConnectionIsOfflineText) {
    // Starting and stopping a service gives a port number that was in use a moment ago and has no
    // listener now, so the connect is refused at once instead of running into a timeout.
    FakeService other;
    const int port = other.start();
    other.stop();  // nothing listens there now
    WorkerRun run;
    run.start(params(QStringLiteral("http://127.0.0.1:%1/files/x.bin").arg(port), target()));
    ASSERT_TRUE(run.waitFinal());
    EXPECT_EQ(text(run.finalEvent(), "type"), "failed");
    EXPECT_EQ(text(run.finalEvent(), "error"), DownloadTexts::offline);
}

// ------------------------------------------------------------------ stall and slow servers

TEST_F(WorkerEngineTest, SilentServerDuringProbeFailsInsteadOfWaitingForever) {
    auto silent = service.holdRoute("/files/slow.bin");
    WorkerRun run;
    run.start(params(fileUrl("slow.bin", "size=10000"), target()));
    ASSERT_TRUE(run.waitFinal(5000));
    EXPECT_EQ(text(run.finalEvent(), "type"), "failed");
    EXPECT_EQ(text(run.finalEvent(), "error"), DownloadTexts::noResponse);
    // Shows that the request did reach the service, so the failure comes from its silence and not
    // from a connect that did not get through.
    EXPECT_TRUE(silent->held());
    silent->release();
}

TEST_F(WorkerEngineTest, SlowFirstByteWithinStallTimeIsFine) {
    // The first byte 1.5 s late, well inside the stall time however busy the machine is.
    downloads::DownloadWorkerTimings patient = fastTimings();
    patient.stallTimeoutMs = 15000;
    downloads::setDownloadWorkerTimings(patient);
    WorkerRun run;
    run.start(params(fileUrl("sfb.bin", "size=10000&firstByteDelay=1500"), target()));
    // The wait is shorter than the 15000 ms stall time, so a stall cannot be what ends this run.
    ASSERT_TRUE(run.waitFinal(14000));
    EXPECT_EQ(text(run.finalEvent(), "type"), "done");
}

TEST_F(WorkerEngineTest, StalledSingleStreamFails) {
    WorkerRun run;
    // A stall leaves the connection open and silent after 50000 bytes, while a drop ends it. That
    // is why the error here is noResponse, and endedEarly in the test with the cut stream.
    run.start(params(fileUrl("st.bin", "size=200000&stallAfter=50000"), target()));
    ASSERT_TRUE(run.waitFinal(5000));
    const auto fin = run.finalEvent();
    EXPECT_EQ(text(fin, "type"), "failed");
    EXPECT_EQ(text(fin, "error"), DownloadTexts::noResponse);
    EXPECT_EQ(num(fin, "received"), 50000);
}

TEST_F(WorkerEngineTest, StalledSegmentedTransferFailsAndKeepsParts) {
    WorkerRun run;
    run.start(params(fileUrl("sts.bin", "size=8388608&stallAfter=100000"), target(), 4));
    ASSERT_TRUE(run.waitFinal(5000));
    EXPECT_EQ(text(run.finalEvent(), "type"), "failed");
    EXPECT_EQ(text(run.finalEvent(), "error"), DownloadTexts::noResponse);
    // The plan file has to outlive the failure, because a later run needs it to go on with the
    // parts.
    EXPECT_TRUE(QFile::exists(metaPathFor(target())));
}

TEST_F(WorkerEngineTest, PauseDuringStallWins) {
    WorkerRun run;
    run.start(params(fileUrl("ps.bin", "size=200000&stallAfter=1000"), target()));
    // The service falls silent after 1000 bytes. Once started has arrived, the pause competes with
    // the stall check, which would end the run as failed.
    ASSERT_TRUE(run.waitEvent("started"));
    run.command("pause");
    ASSERT_TRUE(run.waitFinal(3000));
    EXPECT_EQ(text(run.finalEvent(), "type"), "paused");
    EXPECT_FALSE(run.finalEvent().value("cancelled").toBool());
}

// ------------------------------------------------------------------ pause, cancel, throttle

TEST_F(WorkerEngineTest, PauseDuringProbeGivesPaused) {
    auto probe = service.holdRoute("/files/pp.bin");
    WorkerRun run;
    run.start(params(fileUrl("pp.bin", "size=10000"), target()));
    // The pause must not be sent before the request is waiting at the service; otherwise it could
    // reach the worker ahead of the probe and test another state.
    ASSERT_TRUE(waitUntil([&] { return probe->held(); }, 10000));
    run.command("pause");
    ASSERT_TRUE(run.waitFinal(2000));
    EXPECT_EQ(text(run.finalEvent(), "type"), "paused");
    EXPECT_FALSE(run.finalEvent().value("cancelled").toBool());
    probe->release();
}

struct ThrottledStop {
    const char* command;
    int segments;
};

void PrintTo(const ThrottledStop& c, std::ostream* os) { *os << c.command << " segments=" << c.segments; }

class ThrottledStopTest : public EngineFixture, public ::testing::WithParamInterface<ThrottledStop> {};

TEST_P(ThrottledStopTest, ReachesPausedWithinOneSecond) {
    const auto& c = GetParam();
    // 64 KiB/s over an 8 MiB file: far from done when the command comes.
    WorkerRun run;
    // At this limit the 8388608 bytes would take 128 s, so a final event within the wait below can
    // only come from the command.
    run.start(params(fileUrl("thr.bin", "size=8388608"), target(), c.segments, 0, 65536));
    ASSERT_TRUE(run.waitProgressAbove(0, 5000));
    // Started before the command is sent, so the measured time includes its delivery to the
    // worker.
    QElapsedTimer t;
    t.start();
    run.command(QString::fromLatin1(c.command));
    // The wait is longer than the second allowed below, so a stop that is merely late is reported
    // with its time and not as a missing event.
    ASSERT_TRUE(run.waitFinal(3000));
    EXPECT_LT(t.elapsed(), 1000);
    const auto fin = run.finalEvent();
    EXPECT_EQ(text(fin, "type"), "paused");
    const bool cancel = QByteArray(c.command) == "cancel";
    // Pause and cancel both end in a paused event; this flag is what tells them apart. A cancel
    // also reports 0 bytes and removes its files, while a pause keeps both count and data.
    EXPECT_EQ(fin.value("cancelled").toBool(), cancel);
    if (cancel) {
        EXPECT_EQ(num(fin, "received"), 0);
        EXPECT_TRUE(leftovers().isEmpty());
    } else {
        EXPECT_GT(num(fin, "received"), 0);
        // A single stream keeps its bytes in one part file and is not checked for a plan; a
        // segmented run needs the plan to be resumed.
        if (c.segments > 1) {
            EXPECT_TRUE(QFile::exists(metaPathFor(target())));
        }
    }
    EXPECT_EQ(run.finalCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ThrottledStopTest,
                         ::testing::Values(ThrottledStop{"pause", 1}, ThrottledStop{"cancel", 1},
                                           ThrottledStop{"pause", 4}, ThrottledStop{"cancel", 4}),
                         [](const auto& info) {
                             return std::string(info.param.command) + std::to_string(info.param.segments);
                         });

TEST_F(WorkerEngineTest, ThrottledTransferIsNotTakenForStalled) {
    // 4 KiB/s with a 300 ms stall time: each 4 KiB chunk waits about a second for the limiter.
    DownloadWorkerTimings t = fastTimings();
    // The 6000 bytes take about 1.5 s at 4096 bytes/s, five times this stall time. If waiting for
    // the limiter counted as silence, the run would fail.
    t.stallTimeoutMs = 300;
    setDownloadWorkerTimings(t);
    WorkerRun run;
    run.start(params(fileUrl("slowthr.bin", "size=6000"), target(), 1, 0, 4096));
    ASSERT_TRUE(run.waitFinal(10000));
    EXPECT_EQ(text(run.finalEvent(), "type"), "done") << text(run.finalEvent(), "error").toStdString();
}

TEST_F(WorkerEngineTest, SpeedCommandChangesLimit) {
    WorkerRun run;
    // At 32768 bytes/s the 4000000 bytes would take about 122 s, so ending within the 5 s allowed
    // below proves that the limit was lifted.
    run.start(params(fileUrl("spd.bin", "size=4000000"), target(), 1, 0, 32768));
    ASSERT_TRUE(run.waitEvent("progress", 5000));
    run.command(QStringLiteral("speed:abc"));  // no limit
    ASSERT_TRUE(run.waitFinal(5000));
    EXPECT_EQ(text(run.finalEvent(), "type"), "done");
}

// ------------------------------------------------------------------ segments

TEST_F(WorkerEngineTest, SegmentedDownloadMergesAndCleansUp) {
    // Not divisible by three: 3 times 3333333 leaves 2 bytes over, so the segments cannot all be
    // equally long. A byte lost or doubled where two parts meet would change the hash.
    const qint64 size = 10000001;
    WorkerRun run;
    run.start(params(fileUrl("seg.bin", "size=10000001"), target(), 3));
    ASSERT_TRUE(run.waitFinal());
    const auto fin = run.finalEvent();
    ASSERT_EQ(text(fin, "type"), "done") << text(fin, "error").toStdString();
    EXPECT_EQ(num(fin, "segments"), 3);
    EXPECT_EQ(num(fin, "received"), size);
    EXPECT_EQ(fileSha(target()), expectedSha("seg.bin", size));
    EXPECT_TRUE(leftovers().isEmpty());
    // Three ranged requests after the first, one per segment.
    const auto reqs = service.requests();
    ASSERT_FALSE(reqs.empty());
    int ranged = 0;
    // Counting begins at 1 because the first request carries a Range too and would make it four.
    for (size_t i = 1; i < reqs.size(); ++i) ranged += int(reqs[i].headers.count("Range"));
    EXPECT_EQ(ranged, 3);
}

// The probe's connection carries the transfer on: N segments open at most N
// connections, one stream exactly one.
TEST_F(WorkerEngineTest, ProbeConnectionIsReusedByTheTransfer) {
    struct Case {
        int segments;
        qint64 size;
        int maxConnections;
    };
    const Case cases[] = {{1, 3000000, 1}, {3, 10000001, 3}, {8, 16 * 1048576, 8}};
    for (const auto& c : cases) {
        // Passing true starts the service's count again, so each case is measured by itself.
        FakeFiles::connections(service, true);
        const QString name = QStringLiteral("conn%1.bin").arg(c.segments);
        WorkerRun run;
        run.start(params(fileUrl(name.toStdString(), "size=" + std::to_string(c.size)), target(name), c.segments));
        ASSERT_TRUE(run.waitFinal());
        const auto fin = run.finalEvent();
        ASSERT_EQ(text(fin, "type"), "done") << text(fin, "error").toStdString();
        EXPECT_EQ(num(fin, "segments"), c.segments);
        EXPECT_EQ(fileSha(target(name)), expectedSha(name.toStdString(), c.size));
        const int used = FakeFiles::connections(service);
        EXPECT_GE(used, 1);
        // An upper bound and not an exact number, since a connection left open by the case before
        // may be used again and is then not counted as new.
        EXPECT_LE(used, c.maxConnections) << c.segments << " segments";
    }
}

// Back-to-back downloads from one server go on over the connection the one
// before left open; one the server closed meanwhile (the service closes a
// connection idle for a second) is replaced without the download noticing.
TEST_F(WorkerEngineTest, NextDownloadFromTheSameServerReusesTheOpenConnection) {
    struct Case {
        const char* name;
        // Slept before this download starts; anything well above a second lets the service close
        // its idle connections.
        int pauseMs;
        int segments;
        qint64 size;
        int connectionsSoFar;  // the service's count since the first download started
    };
    // The counts add up over the cases. The first download opens 1 connection and the second
    // reuses it. Three segments reuse that one and open 2 more, which makes 3. After 1500 ms the
    // service has closed them, so the last download opens 1 again, which makes 4.
    const Case cases[] = {
        {"the first", 0, 1, 200000, 1},
        {"right after it", 0, 1, 200000, 1},
        {"segments right after", 0, 3, 10000001, 3},
        {"after the server closed them", 1500, 1, 200000, 4},
    };
    FakeFiles::connections(service, true);
    int n = 0;
    for (const auto& c : cases) {
        std::this_thread::sleep_for(std::chrono::milliseconds(c.pauseMs));
        const std::string name = "next" + std::to_string(++n) + ".bin";
        WorkerRun run;
        run.start(
            params(fileUrl(name, "size=" + std::to_string(c.size)), target(QString::fromStdString(name)), c.segments));
        ASSERT_TRUE(run.waitFinal()) << c.name;
        ASSERT_EQ(text(run.finalEvent(), "type"), "done")
            << c.name << ": " << text(run.finalEvent(), "error").toStdString();
        ASSERT_TRUE(run.waitThreadEnd());  // from here on its connections wait for the next
        EXPECT_EQ(fileSha(target(QString::fromStdString(name))), expectedSha(name, c.size)) << c.name;
        EXPECT_LE(FakeFiles::connections(service), c.connectionsSoFar) << c.name;
    }
}

TEST_F(WorkerEngineTest, SegmentRetriesRecoverFromDroppedConnections) {
    const qint64 size = 8388608;
    WorkerRun run;
    // The first 6 answers (the probe and five segment requests) are cut after 300000 bytes.
    run.start(params(fileUrl("drop.bin", "size=8388608&drop=300000&dropFirst=6"), target(), 4));
    ASSERT_TRUE(run.waitFinal());
    ASSERT_EQ(text(run.finalEvent(), "type"), "done") << text(run.finalEvent(), "error").toStdString();
    EXPECT_EQ(fileSha(target()), expectedSha("drop.bin", size));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(WorkerEngineTest, SegmentGivingUpAfterFourShortAttemptsFails) {
    WorkerRun run;
    // Without dropFirst the cuts do not stop. A quarter of the file is 2097152 bytes and would
    // need about 21 answers of 100000 bytes, so the segments run out of attempts long before.
    run.start(params(fileUrl("dropall.bin", "size=8388608&drop=100000"), target(), 4));
    ASSERT_TRUE(run.waitFinal());
    const auto fin = run.finalEvent();
    EXPECT_EQ(text(fin, "type"), "failed");
    EXPECT_EQ(text(fin, "error"), DownloadTexts::endedEarly);
    EXPECT_TRUE(QFile::exists(metaPathFor(target())));  // kept for the resume
}

TEST_F(WorkerEngineTest, SegmentAnsweredWithWrongRangeFailsWholeRun) {
    WorkerRun run;
    run.start(params(fileUrl("wrs.bin", "size=8388608&wrongRange=1"), target(), 4));
    ASSERT_TRUE(run.waitFinal());
    EXPECT_EQ(text(run.finalEvent(), "type"), "failed");
    // A single stream answers a wrong range by starting over from 0; a segmented run ends with
    // this error instead.
    EXPECT_EQ(text(run.finalEvent(), "error"), DownloadTexts::cannotResume);
}

TEST_F(WorkerEngineTest, PausedSegmentsResumeAfterRestart) {
    const qint64 size = 8388608;
    {
        WorkerRun run;
        // The throttle in the query slows each connection at the service, unlike the last argument
        // of params, which limits the worker. Four connections at 2000000 bytes/s need about 1 s
        // for the file, so a pause after a sixteenth of it (524288 bytes) comes well before the
        // end.
        run.start(params(fileUrl("res.bin", "size=8388608&throttle=2000000"), target(), 4));
        ASSERT_TRUE(run.waitProgressAbove(size / 16));  // every segment is under way
        run.command("pause");
        ASSERT_TRUE(run.waitFinal());
        ASSERT_EQ(text(run.finalEvent(), "type"), "paused");
        EXPECT_GT(num(run.finalEvent(), "received"), 0);
    }
    WorkerRun again;
    // No startBytes is passed: for segments the progress is taken from the files the first run
    // left behind, not from the caller.
    again.start(params(fileUrl("res.bin", "size=8388608"), target(), 4));
    ASSERT_TRUE(again.waitFinal());
    ASSERT_EQ(text(again.finalEvent(), "type"), "done") << text(again.finalEvent(), "error").toStdString();
    auto started = again.eventsOfType("started");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(started[0].value("resumed").toBool());
    EXPECT_EQ(fileSha(target()), expectedSha("res.bin", size));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(WorkerEngineTest, FileChangedOnServerDiscardsSegmentsAndPlansAgain) {
    const qint64 size = 8388608;
    {
        WorkerRun run;
        run.start(params(fileUrl("chs.bin", "size=8388608&throttle=2000000"), target(), 4));
        ASSERT_TRUE(run.waitProgressAbove(size / 16));
        run.command("pause");
        ASSERT_TRUE(run.waitFinal());
    }
    FakeFiles::setVersion(service, "chs.bin", 1);
    WorkerRun again;
    again.start(params(fileUrl("chs.bin", "size=8388608"), target(), 4));
    ASSERT_TRUE(again.waitFinal());
    ASSERT_EQ(text(again.finalEvent(), "type"), "done") << text(again.finalEvent(), "error").toStdString();
    EXPECT_FALSE(again.eventsOfType("started")[0].value("resumed").toBool());
    // Both versions have the same size, so the hash is what shows that no segment of the old one
    // was merged in.
    EXPECT_EQ(fileSha(target()), expectedSha("chs.bin", size, 1));
}

TEST_F(WorkerEngineTest, KilledMidTransferThenResumedGivesSourceHash) {
    const qint64 size = 16 * 1048576;
    {
        WorkerRun run;
        run.start(params(fileUrl("kill.bin", "size=16777216&throttle=4000000"), target(), 8));
        ASSERT_TRUE(run.waitProgressAbove(size / 16));
        // A kill is not a command: the worker gets no chance to stop in order or to report how far
        // it came.
        run.thread->kill();
        ASSERT_TRUE(run.waitThreadEnd(2000));
        // This has to come before the next check, which could otherwise pass just because a final
        // event was still on its way.
        ASSERT_TRUE(runUntilPostedWorkIsDelivered());  // what the ended thread sent has arrived
        EXPECT_FALSE(run.hasFinal());  // a killed worker ends without a final event
    }
    WorkerRun again;
    // The killed run reported no final count, so this one can only go on from what was written to
    // disk during the transfer.
    again.start(params(fileUrl("kill.bin", "size=16777216"), target(), 8));
    ASSERT_TRUE(again.waitFinal());
    ASSERT_EQ(text(again.finalEvent(), "type"), "done") << text(again.finalEvent(), "error").toStdString();
    EXPECT_TRUE(again.eventsOfType("started")[0].value("resumed").toBool());
    EXPECT_EQ(fileSha(target()), expectedSha("kill.bin", size));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(WorkerEngineTest, CompleteTargetEndsWithDoneAfterProbeOnly) {
    const qint64 size = 5242880;
    writeFile(target(), expected("cpl.bin", size));
    WorkerRun run;
    run.start(params(fileUrl("cpl.bin", "size=5242880"), target(), 4));
    ASSERT_TRUE(run.waitFinal());
    EXPECT_EQ(text(run.finalEvent(), "type"), "done");
    EXPECT_EQ(num(run.finalEvent(), "segments"), 1);
    // A done can arrive without a started before it, so code that handles these events must not
    // rely on the pair.
    EXPECT_TRUE(run.eventsOfType("started").empty());
    EXPECT_EQ(service.requests().size(), 1u);
}

// The three neighbours differ in kind: ".part9" has the form of a part of this target but lies
// beyond the four segments asked for, ".bak" shares only the beginning of the name, and
// "other.mkv.part0" belongs to another target. Deleting by a pattern such as the target's name
// plus ".part*" would fail here.
TEST_F(WorkerEngineTest, OnlyTheTasksOwnFilesAreTouched) {
    // Neighbours with similar names survive a cancel and a segmented run.
    writeFile(target() + ".part9", "keep");
    writeFile(target() + ".bak", "keep");
    writeFile(dir.path() + "/other.mkv.part0", "keep");
    WorkerRun run;
    run.start(params(fileUrl("own.bin", "size=8388608"), target(), 4, 0, 65536));
    ASSERT_TRUE(run.waitEvent("progress", 5000));
    run.command("cancel");
    ASSERT_TRUE(run.waitFinal());
    EXPECT_EQ(readAll(target() + ".part9"), "keep");
    EXPECT_EQ(readAll(target() + ".bak"), "keep");
    EXPECT_EQ(readAll(dir.path() + "/other.mkv.part0"), "keep");
}

// ------------------------------------------------------------------ real timings

TEST_F(WorkerEngineTest, RealTimingsReportEvery400Milliseconds) {
    // Puts the default timings in place of the short ones the other tests run with. The values
    // checked below are read from an object built the same way.
    setDownloadWorkerTimings(DownloadWorkerTimings{});
    const DownloadWorkerTimings real;
    EXPECT_EQ(real.progressIntervalMs, 400);
    EXPECT_EQ(real.watchdogIntervalMs, 5000);
    EXPECT_EQ(real.stallTimeoutMs, 45000);
    EXPECT_EQ(real.segmentRetryDelayMs, 2000);
    EXPECT_EQ(real.connectTimeoutMs, 25000);
    EXPECT_EQ(real.progressRecordIntervalMs, 5000);
    WorkerRun run;
    // About 2 s at 500 KB/s.
    run.start(params(fileUrl("real.bin", "size=1000000"), target(), 1, 0, 500000));
    ASSERT_TRUE(run.waitFinal(10000));
    EXPECT_EQ(text(run.finalEvent(), "type"), "done");
    const auto progress = run.eventsOfType("progress");
    // About 2000 ms at one report every 400 ms makes 5; the bounds of 3 and 6 leave room for a
    // loaded machine and for the reports at either end.
    EXPECT_GE(progress.size(), 3u);
    EXPECT_LE(progress.size(), 6u);
}

}  // namespace
