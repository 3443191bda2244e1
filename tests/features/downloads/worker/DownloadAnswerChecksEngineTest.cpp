/*
 * Drives whole worker runs against a fake file server whose behaviour is set by the query of each
 * URL, then checks the final event and the bytes left on disk. The content of a file follows from
 * its name, size and version, so the same expected() call can plant the held bytes of a paused run
 * and check the result. Tests of a resume put that state on disk and, where the file is to differ,
 * move the server to version 1 before the run starts. The worker must then either continue the
 * held bytes or start over, and the checks tell the two apart.
 */
#include "EngineTestSupport.h"

#include "features/downloads/worker/DownloadErrors.h"
#include "features/downloads/worker/DownloadWorker.h"
#include "features/downloads/worker/SegmentFiles.h"

using namespace downloads;

using namespace engine_test;

// What the server sends must be the file before a byte of it is kept: an error
// page, a compressed answer or another version of the file never ends as "done".

namespace {

class AnswerChecksTest : public EngineFixture {
protected:
    // Parts and a plan as a paused segmented run of the file's first version leaves them.
    void leavePausedParts(const std::string& name, qint64 size, qint64 perPart, const ProbeResult& probe) {
        // The plan is made for 4 segments, and the tests that use it resume with 4 as well.
        const auto segments = planSegmentLayout(target(), size, 4);
        ASSERT_TRUE(writeMetaFile(target(), fileUrl(name, ""), probe, segments));
        const QByteArray whole = expected(name, size);
        // Each part gets perPart bytes from its own start, so it stopped at s.start + perPart.
        // perPart must stay below the length of a part, or a part would hold bytes of the next
        // one.
        for (const auto& s : segments) writeFile(s.partPath, whole.mid(s.start, perPart));
    }
    // Resumes a single stream whose target holds the file's first `held` bytes; it must end done.
    void resumeToDone(WorkerRun& run, const std::string& name, qint64 size, qint64 held, const std::string& query) {
        // The held bytes are those of the first version, even when the server already serves a
        // newer one. The same count goes into the run as its resume offset.
        writeFile(target(), expected(name, size).left(int(held)));
        run.start(params(fileUrl(name, "size=" + std::to_string(size) + "&" + query), target(), 1, held));
        // A failed ASSERT only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test too. They own the run and can read its events afterwards.
        ASSERT_TRUE(run.waitFinal());
        ASSERT_EQ(text(run.finalEvent(), "type"), "done") << text(run.finalEvent(), "error").toStdString();
    }
    // Range headers the file's answers were asked with, after the probe.
    std::vector<std::string> rangesAsked(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& r : service.requestsTo("/files/" + name)) {
            const auto range = r.headers.find("Range");
            // The probe asks for the single byte 0-0; counting it would upset the exact request
            // counts the tests check.
            if (range != r.headers.end() && range->second != "bytes=0-0") out.push_back(range->second);
        }
        return out;
    }
};

TEST_F(AnswerChecksTest, AnErrorPageIsNeverSavedAsTheFile) {
    // Both a single stream and four segments are covered, since each has to refuse the page. The
    // escaped type decodes to "text/html; charset=utf-8": a parameter after the type must not hide
    // it.
    struct Case {
        const char* name;
        const char* query;
        int segments;
    } cases[] = {
        {"page.bin", "page=1", 1},  // 200 with a small text/html page
        {"typed.bin", "size=300000&type=text/html", 1},  // declared a page
        {"typedseg.bin", "size=8388608&type=text%2Fhtml%3B%20charset%3Dutf-8", 4},
        {"sniffed.bin", "size=300000&htmlBody=1", 1},  // an octet stream that opens a page
        {"sniffedseg.bin", "size=8388608&htmlBody=1", 4},
    };
    for (const auto& c : cases) {
        const QString path = target(QString::fromLatin1(c.name) + QStringLiteral(".mkv"));
        WorkerRun run;
        run.start(params(fileUrl(c.name, c.query), path, c.segments));
        ASSERT_TRUE(run.waitFinal(30000)) << c.name;
        EXPECT_EQ(text(run.finalEvent(), "type"), "failed") << c.name;
        EXPECT_EQ(text(run.finalEvent(), "error"), DownloadTexts::notAFile) << c.name;
        EXPECT_FALSE(QFile::exists(path)) << c.name;
    }
}

TEST_F(AnswerChecksTest, AnEmptyOrTextAnswerIsNoFilm) {
    for (const char* answer : {"empty", "empty-chunked", "json", "json-untyped", "xml", "xml-untyped", "text"}) {
        const QString path = target(QStringLiteral("Film-%1.mkv").arg(QLatin1String(answer)));
        WorkerRun run;
        run.start(params(QString::fromStdString(service.url(std::string("/refused-files/") + answer)), path));
        ASSERT_TRUE(run.waitFinal()) << answer;
        EXPECT_EQ(text(run.finalEvent(), "type"), "failed") << answer;
        EXPECT_EQ(text(run.finalEvent(), "error"), DownloadTexts::notAFile) << answer;
        EXPECT_EQ(num(run.finalEvent(), "received"), 0) << answer;
        // The whole folder is checked, not just the target, so a part or a plan left behind fails
        // as well. An earlier answer's leftover would also show up here for the later ones.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty())
            << answer << QDir(dir.path()).entryList(QDir::Files).join(", ").toStdString();
    }
}

TEST_F(AnswerChecksTest, WhatARealFileServerSendsStillDownloads) {
    const char* types[] = {"application/octet-stream", "video/x-matroska", "none", "video/mp4"};
    int n = 0;
    for (const char* type : types) {
        const std::string name = "typed" + std::to_string(n++) + ".bin";
        const QString path = target(QString::fromStdString(name) + QStringLiteral(".mkv"));
        WorkerRun run;
        run.start(params(fileUrl(name, std::string("size=300000&type=") + type), path));
        ASSERT_TRUE(run.waitFinal()) << type;
        ASSERT_EQ(text(run.finalEvent(), "type"), "done") << type << text(run.finalEvent(), "error").toStdString();
        EXPECT_EQ(readAll(path), expected(name, 300000)) << type;
    }
}

TEST_F(AnswerChecksTest, CompressedRangesFallBackToOnePlainStream) {
    const qint64 size = 8388608;
    WorkerRun run;
    run.start(params(fileUrl("gz.bin", "size=8388608&gzip=ranges"), target(), 4));
    ASSERT_TRUE(run.waitFinal(30000));
    ASSERT_EQ(text(run.finalEvent(), "type"), "done") << text(run.finalEvent(), "error").toStdString();
    // Four segments were asked for; a 1 here shows that the run really gave them up, which the
    // hash alone could not tell.
    EXPECT_EQ(num(run.finalEvent(), "segments"), 1);
    EXPECT_EQ(fileSha(target()), expectedSha("gz.bin", size));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
}

TEST_F(AnswerChecksTest, ACompressedResumeStartsAgainFromAPlainWholeAnswer) {
    WorkerRun run;
    ASSERT_NO_FATAL_FAILURE(resumeToDone(run, "gzr.bin", 300000, 100000, "gzip=ranges"));
    EXPECT_EQ(readAll(target()), expected("gzr.bin", 300000));
}

TEST_F(AnswerChecksTest, AnswersCompressedThroughoutFailAndKeepNothingEncoded) {
    struct Case {
        const char* name;
        int segments;
    } cases[] = {{"gza.bin", 1}, {"gzaseg.bin", 4}};
    for (const auto& c : cases) {
        const QString path = target(QString::fromLatin1(c.name) + QStringLiteral(".mkv"));
        WorkerRun run;
        run.start(params(fileUrl(c.name, "size=8388608&gzip=all"), path, c.segments));
        ASSERT_TRUE(run.waitFinal(30000)) << c.name;
        EXPECT_EQ(text(run.finalEvent(), "type"), "failed") << c.name;
        EXPECT_EQ(text(run.finalEvent(), "error"), DownloadTexts::encodedAnswer) << c.name;
        // QFileInfo gives size 0 for a file that does not exist, so this accepts a missing target
        // as well as an empty one.
        EXPECT_LT(QFileInfo(path).size(), 1) << c.name;
    }
}

TEST_F(AnswerChecksTest, AFileThatKeepsItsEtagWhileLastModifiedMovesIsNeverStitched) {
    // As the file replaced mid-run, but the new version keeps the old ETag.
    const qint64 size = 8388608;
    WorkerRun run;
    // The file changes after 524288 bytes, before a connection is cut at 1048576, so the retries
    // meet the new version with the ETag they already know.
    run.start(params(fileUrl("keep.bin", "size=8388608&keepEtag=1&changeAfter=524288&drop=1048576&dropFirst=5"),
                     target(), 4));
    ASSERT_TRUE(run.waitFinal(30000));
    ASSERT_EQ(text(run.finalEvent(), "type"), "done") << text(run.finalEvent(), "error").toStdString();
    // Shows that the replacement took place during the run; a wrong hash below then means mixed
    // versions, not a file that never changed.
    EXPECT_EQ(FakeFiles::version(service, "keep.bin"), 1);
    EXPECT_EQ(fileSha(target()), expectedSha("keep.bin", size, 1));
}

TEST_F(AnswerChecksTest, WithoutValidatorsAResumeComparesTheBytesItJoins) {
    // With etag=0 and lastmod=0 nothing in the headers gives the change away, so only the held
    // bytes themselves can show it.
    FakeFiles::setVersion(service, "nov.bin", 1);  // replaced on the server while paused
    WorkerRun run;
    ASSERT_NO_FATAL_FAILURE(resumeToDone(run, "nov.bin", 400000, 150000, "etag=0&lastmod=0"));
    EXPECT_EQ(readAll(target()), expected("nov.bin", 400000, 1));
}

TEST_F(AnswerChecksTest, WithoutValidatorsAnEditAwayFromTheResumePointIsNeverStitched) {
    // The same length, only the first and last 100 kB rewritten while paused at 300 kB.
    const std::string name = "edges.bin";
    const qint64 size = 400000, edge = 100000;
    QByteArray edited = expected(name, size);
    const QByteArray newer = expected(name, size, 1);
    // The server's file is now new in 0-99999, old in 100000-299999 and new again in
    // 300000-399999.
    edited.replace(0, int(edge), newer.left(int(edge)));
    edited.replace(int(size - edge), int(edge), newer.right(int(edge)));
    writeFile(target(), expected(name, size).left(300000));
    FakeFiles::setVersion(service, name, 1);
    WorkerRun run;
    // The overlap before the offset, 234464-299999, lies in the unchanged middle and matches. Only
    // the file's first bytes reveal the edit; without comparing them, an old head would be joined
    // to a new tail.
    run.start(params(fileUrl(name, "size=400000&etag=0&lastmod=0&editEdges=100000"), target(), 1, 300000));
    ASSERT_TRUE(run.waitFinal());
    ASSERT_EQ(text(run.finalEvent(), "type"), "done") << text(run.finalEvent(), "error").toStdString();
    EXPECT_EQ(readAll(target()), edited);
}

TEST_F(AnswerChecksTest, WithoutValidatorsPausedSegmentsOfAFileEditedAtItsEdgesAreDiscarded) {
    const std::string name = "edgeseg.bin";
    const qint64 size = 8388608, edge = 100000;
    // Only the length and range support are set, so the saved plan carries no validator to compare
    // with the server's.
    ProbeResult probe;
    probe.totalBytes = size;
    probe.supportsRanges = true;
    // The first part stops at 300000, so its overlap, 234464-299999, misses both edited edges. As
    // with the single stream, the change shows in the file's first bytes, and one mismatch there
    // must discard all the parts.
    leavePausedParts(name, size, 300000, probe);
    FakeFiles::setVersion(service, name, 1);
    WorkerRun run;
    run.start(params(fileUrl(name, "size=8388608&etag=0&lastmod=0&editEdges=100000"), target(), 4));
    ASSERT_TRUE(run.waitFinal(30000));
    ASSERT_EQ(text(run.finalEvent(), "type"), "done") << text(run.finalEvent(), "error").toStdString();
    QByteArray edited = expected(name, size);
    const QByteArray newer = expected(name, size, 1);
    edited.replace(0, int(edge), newer.left(int(edge)));
    edited.replace(int(size - edge), int(edge), newer.right(int(edge)));
    // The edited file mixes two versions, so expectedSha, which takes a single version, cannot
    // describe it; the bytes are compared directly.
    EXPECT_TRUE(readAll(target()) == edited);
}

TEST_F(AnswerChecksTest, WithoutValidatorsAnUnchangedFileResumesAfterOneShortOverlap) {
    WorkerRun run;
    ASSERT_NO_FATAL_FAILURE(resumeToDone(run, "same.bin", 400000, 150000, "etag=0&lastmod=0"));
    // A restart from zero would give the same bytes, so this flag and the ranges below are what
    // prove the resume.
    EXPECT_TRUE(run.eventsOfType("started")[0].value("resumed").toBool());
    EXPECT_EQ(readAll(target()), expected("same.bin", 400000));
    // The file's first bytes, then the rest from a short overlap before the offset.
    const auto ranges = rangesAsked("same.bin");
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0], "bytes=0-" + std::to_string(kResumeOverlapBytes - 1));
    // With a 64 KiB overlap this is "bytes=84464-": 65536 held bytes are fetched again to be
    // compared, and the new ones start at 150000.
    EXPECT_EQ(ranges[1], "bytes=" + std::to_string(150000 - kResumeOverlapBytes) + "-");
}

TEST_F(AnswerChecksTest, WithoutValidatorsPausedPartsOfAnOlderVersionAreDiscarded) {
    const qint64 size = 8388608;
    ProbeResult probe;
    probe.totalBytes = size;
    probe.supportsRanges = true;
    // The parts hold the first version while the server moves to version 1 before the run, so
    // joining them would give a file that never existed.
    leavePausedParts("novseg.bin", size, 300000, probe);
    FakeFiles::setVersion(service, "novseg.bin", 1);
    WorkerRun run;
    run.start(params(fileUrl("novseg.bin", "size=8388608&etag=0&lastmod=0"), target(), 4));
    ASSERT_TRUE(run.waitFinal(30000));
    ASSERT_EQ(text(run.finalEvent(), "type"), "done") << text(run.finalEvent(), "error").toStdString();
    EXPECT_EQ(fileSha(target()), expectedSha("novseg.bin", size, 1));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
}

TEST_F(AnswerChecksTest, WithoutValidatorsUnchangedPartsContinueAfterTheirOverlap) {
    const qint64 size = 8388608;
    ProbeResult probe;
    probe.totalBytes = size;
    probe.supportsRanges = true;
    leavePausedParts("sameseg.bin", size, 300000, probe);
    WorkerRun run;
    run.start(params(fileUrl("sameseg.bin", "size=8388608&etag=0&lastmod=0"), target(), 4));
    ASSERT_TRUE(run.waitFinal(30000));
    ASSERT_EQ(text(run.finalEvent(), "type"), "done") << text(run.finalEvent(), "error").toStdString();
    // All 1200000 held bytes count as received from the start, which shows that no part was thrown
    // away.
    EXPECT_EQ(num(run.eventsOfType("started")[0], "received"), 4 * 300000);
    EXPECT_EQ(fileSha(target()), expectedSha("sameseg.bin", size));
    // The file's first bytes, then one request per part, each from 64 KiB before where the part stopped.
    const auto segments = planSegmentLayout(target(), size, 4);
    const auto ranges = rangesAsked("sameseg.bin");
    // Four parts give five requests. An exact count also rules out retries and a part fetched
    // twice.
    ASSERT_EQ(ranges.size(), segments.size() + 1);
    EXPECT_EQ(ranges[0], "bytes=0-" + std::to_string(kResumeOverlapBytes - 1));
    for (const auto& s : segments) {
        // For a part that starts at 0 this begins at 234464. The end of a Range header is
        // inclusive, and s.end goes in unchanged.
        const std::string want =
            "bytes=" + std::to_string(s.start + 300000 - kResumeOverlapBytes) + "-" + std::to_string(s.end);
        // The parts are fetched side by side, so their requests may arrive in any order; only the
        // check of the first bytes has a fixed place, ahead of them all.
        EXPECT_NE(std::find(ranges.begin(), ranges.end(), want), ranges.end()) << want;
    }
}

}  // namespace
