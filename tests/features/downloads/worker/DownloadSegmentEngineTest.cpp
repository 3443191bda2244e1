/*
 * Tests the files that let a segmented download stop and go on: the plan beside the target and one
 * part file per segment. A layout is planned from the total size, saved with a signature of the
 * server's validators, and accepted again only if it still fits a new probe. The lengths of the
 * parts then tell how far each segment got. Finished parts are merged into the target, and cleanup
 * removes the plan and the parts. The tests work on real files in a temporary folder, with no
 * network.
 */
#include "features/downloads/worker/SegmentFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace downloads;

namespace {

// googletest builds a new fixture for each test, so each starts in an empty folder of its own,
// which QTemporaryDir removes at the end.
class SegmentFilesTest : public ::testing::Test {
protected:
    QString target() const { return dir.path() + "/film.mkv"; }
    // Returns void because ASSERT_TRUE needs that; a failed open ends this helper only, and the
    // calling test runs on. The data is flushed when f closes at the end of the scope.
    static void write(const QString& path, const QByteArray& data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }
    // A file that cannot be opened reads as empty, so check existence separately where the
    // difference matters.
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // By default both validators are present; pass std::nullopt to imitate a server that sends
    // none.
    ProbeResult probe(qint64 total, std::optional<QString> etag = QStringLiteral("\"e1\""),
                      std::optional<QString> lm = QStringLiteral("Mon, 01 Jan 2024 10:00:00 GMT")) const {
        ProbeResult p;
        p.totalBytes = total;
        p.supportsRanges = true;
        p.etag = etag;
        p.lastModified = lm;
        return p;
    }
    // Bypasses writeMetaFile, so a test can store plans that would not come from a real layout.
    void writeMeta(const nlohmann::json& doc) { write(metaPathFor(target()), QByteArray::fromStdString(doc.dump())); }

    QTemporaryDir dir;
};

struct PlanCase {
    qint64 total;
    int wanted;
    std::vector<qint64> sizes;
};

// The wanted count is an upper limit, since segments are not cut below 1 MiB: 5 MiB with 8 wanted
// gives 5, and one byte under 1 MiB gives a single segment. The last segment takes the remainder:
// 10000001 / 3 is 3333333 with 2 left over, hence 3333335.
TEST_F(SegmentFilesTest, PlanSizesTable) {
    const PlanCase cases[] = {
        {5 * 1048576, 8, {1048576, 1048576, 1048576, 1048576, 1048576}},
        {100 * 1048576, 4, {26214400, 26214400, 26214400, 26214400}},
        {10000001, 3, {3333333, 3333333, 3333335}},
        {1048575, 8, {1048575}},
        {64 * 1048576, 8, std::vector<qint64>(8, 8 * 1048576)},
    };
    for (const auto& c : cases) {
        const auto segs = planSegmentLayout(target(), c.total, c.wanted);
        ASSERT_EQ(segs.size(), c.sizes.size()) << c.total;
        // Segment ends are inclusive, so the next start is end + 1. Following it proves there is
        // no gap or overlap, and after the last segment it must equal the total.
        qint64 next = 0;
        for (size_t i = 0; i < segs.size(); ++i) {
            EXPECT_EQ(segs[i].index, int(i));
            EXPECT_EQ(segs[i].start, next);
            EXPECT_EQ(segs[i].size(), c.sizes[i]) << c.total << " #" << i;
            EXPECT_EQ(segs[i].partPath, target() + ".part" + QString::number(i));
            next = segs[i].end + 1;
        }
        EXPECT_EQ(next, c.total);
    }
}

// The signature is etag, last-modified and total joined by bars. A missing validator leaves its
// field empty but keeps the bar, so the fields cannot shift.
TEST_F(SegmentFilesTest, SignatureWithoutValidatorsIsJustTheTotal) {
    EXPECT_EQ(segmentSignature(probe(123, std::nullopt, std::nullopt)), "||123");
    EXPECT_EQ(segmentSignature(probe(5)), "\"e1\"|Mon, 01 Jan 2024 10:00:00 GMT|5");
}

TEST_F(SegmentFilesTest, WrittenPlanIsReusedWithPartLengths) {
    const auto p = probe(10 * 1048576);
    const auto plan = planSegmentLayout(target(), p.totalBytes, 4);
    ASSERT_TRUE(writeMetaFile(target(), "http://h/f", p, plan));
    // ordered_json keeps the keys in file order, while plain json would sort them and hide a
    // change of order.
    const auto doc = nlohmann::ordered_json::parse(read(metaPathFor(target())).toStdString());
    std::vector<std::string> keys;
    for (auto it = doc.begin(); it != doc.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"url", "total", "signature", "segments"}));

    write(plan[1].partPath, QByteArray(1000, 'a'));  // shorter: resumes at its length
    write(plan[2].partPath, QByteArray(int(plan[2].size()) + 1, 'b'));  // longer: deleted, from 0
    // Progress comes from the part files, not from the plan. Each segment here is 2621440 bytes:
    // parts 0 and 3 do not exist and part 1 holds 1000 bytes. Part 2 is one byte too long, so it
    // cannot belong to this plan.
    const auto reuse = loadReusableSegments(target(), p);
    ASSERT_TRUE(reuse);
    ASSERT_EQ(reuse->size(), 4u);
    EXPECT_EQ((*reuse)[0].received, 0);
    EXPECT_EQ((*reuse)[1].received, 1000);
    EXPECT_EQ((*reuse)[2].received, 0);
    EXPECT_FALSE(QFile::exists(plan[2].partPath));
}

TEST_F(SegmentFilesTest, PlansThatMustNotBeReused) {
    const qint64 total = 3000;
    auto seg = [](int i, qint64 s, qint64 e) { return nlohmann::json{{"index", i}, {"start", s}, {"end", e}}; };
    // Taken from the same probe the loader gets, so the rows that use it are refused for the fault
    // in their label and not for a signature mismatch.
    const std::string sig = segmentSignature(probe(total)).toStdString();
    struct Case {
        const char* label;
        nlohmann::json doc;
    };
    // Ends are inclusive: the gap row leaves out byte 1000, and the overlap row has it twice. The
    // first row is consistent in itself, 0 to 2998 for 2999 bytes, and fails only against the
    // probed total of 3000.
    const Case cases[] = {
        {"other total", {{"url", "u"}, {"total", 2999}, {"signature", sig}, {"segments", {seg(0, 0, 2998)}}}},
        {"other signature",
         {{"url", "u"}, {"total", total}, {"signature", "x|y|3000"}, {"segments", {seg(0, 0, 2999)}}}},
        {"gap",
         {{"url", "u"}, {"total", total}, {"signature", sig}, {"segments", {seg(0, 0, 999), seg(1, 1001, 2999)}}}},
        {"overlap",
         {{"url", "u"}, {"total", total}, {"signature", sig}, {"segments", {seg(0, 0, 1000), seg(1, 1000, 2999)}}}},
        {"short of total", {{"url", "u"}, {"total", total}, {"signature", sig}, {"segments", {seg(0, 0, 1999)}}}},
        {"empty segments", {{"url", "u"}, {"total", total}, {"signature", sig}, {"segments", nlohmann::json::array()}}},
        {"end before start", {{"url", "u"}, {"total", total}, {"signature", sig}, {"segments", {seg(0, 10, 5)}}}},
        {"text index",
         {{"url", "u"},
          {"total", total},
          {"signature", sig},
          {"segments", {{{"index", "0"}, {"start", 0}, {"end", 2999}}}}}},
        {"index outside parts", {{"url", "u"}, {"total", total}, {"signature", sig}, {"segments", {seg(9, 0, 2999)}}}},
        {"not an object", nlohmann::json::array()},
    };
    for (const auto& c : cases) {
        writeMeta(c.doc);
        EXPECT_FALSE(loadReusableSegments(target(), probe(total))) << c.label;
    }
    // Text that does not parse and a plan that is absent must both give an empty result, not an
    // exception.
    write(metaPathFor(target()), "{not json");
    EXPECT_FALSE(loadReusableSegments(target(), probe(total)));
    QFile::remove(metaPathFor(target()));
    EXPECT_FALSE(loadReusableSegments(target(), probe(total)));

    // Sorted by index on reading.
    writeMeta(
        {{"url", "u"}, {"total", total}, {"signature", sig}, {"segments", {seg(1, 1500, 2999), seg(0, 0, 1499)}}});
    // The plan on disk lists index 1 first; a valid plan in the wrong order is sorted, not
    // refused.
    auto ok = loadReusableSegments(target(), probe(total));
    ASSERT_TRUE(ok);
    EXPECT_EQ((*ok)[0].index, 0);
}

TEST_F(SegmentFilesTest, MergeJoinsPartsInOrderAndChecksLength) {
    // The planner would not split 3000 bytes, so the three segments of 1000 bytes are built by
    // hand below.
    const auto plan = planSegmentLayout(target(), 3000, 3);  // one segment (under 1 MiB)
    ASSERT_EQ(plan.size(), 1u);
    std::vector<DownloadSegment> segs(3);
    QByteArray all;
    for (int i = 0; i < 3; ++i) {
        segs[size_t(i)].index = i;
        segs[size_t(i)].start = i * 1000;
        segs[size_t(i)].end = i * 1000 + 999;
        segs[size_t(i)].partPath = partPathFor(target(), i);
        const QByteArray part(1000, char('a' + i));
        write(segs[size_t(i)].partPath, part);
        all += part;
    }
    ASSERT_TRUE(mergeSegmentParts(target(), segs, 3000)) << QFileInfo(target()).size();
    EXPECT_EQ(read(target()), all);
    // A successful merge uses up its parts.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(QFile::exists(partPathFor(target(), i)));

    // A length that differs from the total is a failed merge.
    QFile::remove(target());
    // Three parts of 999 bytes make 2997, not 3000.
    for (int i = 0; i < 3; ++i) write(segs[size_t(i)].partPath, QByteArray(999, 'x'));
    EXPECT_FALSE(mergeSegmentParts(target(), segs, 3000));
    // A missing part: false, and what is there stays.
    QFile::remove(target());
    write(segs[0].partPath, "abc");
    QFile::remove(segs[1].partPath);
    write(segs[2].partPath, "xyz");
    EXPECT_FALSE(mergeSegmentParts(target(), segs, 3000));
    EXPECT_TRUE(QFile::exists(segs[2].partPath));
}

TEST_F(SegmentFilesTest, CleanupDeletesOnlyTheTasksOwnFiles) {
    // A task owns the part numbers 0 to 7 only, which is why .part8 below counts as a foreign file
    // and must survive.
    for (int i = 0; i < 8; ++i) write(partPathFor(target(), i), "p");
    write(metaPathFor(target()), "{}");
    write(target(), "target");
    write(target() + ".part8", "other");
    write(dir.path() + "/film.mkv.kvdl.bak", "other");
    QDir().mkpath(partPathFor(target(), 3) + "x");
    deleteSegmentArtifacts(target());
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(QFile::exists(partPathFor(target(), i)));
    EXPECT_FALSE(QFile::exists(metaPathFor(target())));
    EXPECT_TRUE(QFile::exists(target()));
    EXPECT_TRUE(QFile::exists(target() + ".part8"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/film.mkv.kvdl.bak"));
    // A folder in the place of a part is never removed.
    QDir().mkpath(partPathFor(target(), 0));
    // The first call removed the file of this name, so a folder could take its place; this call
    // also runs with no plan and no other parts left.
    deleteSegmentArtifacts(target());
    EXPECT_TRUE(QFileInfo(partPathFor(target(), 0)).isDir());
}

}  // namespace
