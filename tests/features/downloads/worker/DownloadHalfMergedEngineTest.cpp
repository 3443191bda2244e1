#include "EngineTestSupport.h"

#include "features/downloads/worker/SegmentFiles.h"

#include <QFile>
#include <QFileInfo>

using namespace downloads;

namespace {

using namespace engine_test;

// A run of an earlier version (one part per segment) that ends inside the merge
// leaves the parts in one of these states; the next run must still end with the
// server's exact bytes and no parts.
enum class CutMerge {
    appendedOntoTarget,  // part 0 renamed, parts 1 .. partsJoined-1 appended and deleted
    wholeBeforeDeletions,  // every byte in the target, parts and the plan still there
};
struct HalfMergedCase {
    const char* name;
    CutMerge state;
    int partsJoined = 1;
};

void PrintTo(const HalfMergedCase& c, std::ostream* os) { *os << c.name; }

class HalfMergedTest : public EngineFixture, public ::testing::WithParamInterface<HalfMergedCase> {};

TEST_P(HalfMergedTest, NextRunRebuildsTheExactFile) {
    const qint64 size = 8388608;
    leaveOldLayout("half.bin", target(), size, 4, 300000);
    // The merge's own steps, stopped part way.
    switch (GetParam().state) {
    case CutMerge::appendedOntoTarget:
        ASSERT_TRUE(QFile::rename(partPathFor(target(), 0), target()));
        for (int i = 1; i < GetParam().partsJoined; ++i) {
            QFile out(target());
            ASSERT_TRUE(out.open(QIODevice::Append));
            out.write(readAll(partPathFor(target(), i)));
            out.close();
            ASSERT_TRUE(QFile::remove(partPathFor(target(), i)));
        }
        ASSERT_LT(QFileInfo(target()).size(), size);
        break;
    case CutMerge::wholeBeforeDeletions:
        writeFile(target(), expected("half.bin", size));
        ASSERT_TRUE(QFile::remove(partPathFor(target(), 0)));
        break;
    }

    WorkerRun again;
    again.start(params(fileUrl("half.bin", "size=8388608"), target(), 4));
    ASSERT_TRUE(again.waitFinal());
    ASSERT_EQ(text(again.finalEvent(), "type"), "done") << text(again.finalEvent(), "error").toStdString();
    EXPECT_EQ(fileSha(target()), expectedSha("half.bin", size));
    EXPECT_TRUE(leftovers().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, HalfMergedTest,
                         ::testing::Values(HalfMergedCase{"FirstPartRenamed", CutMerge::appendedOntoTarget, 1},
                                           HalfMergedCase{"SecondPartAppended", CutMerge::appendedOntoTarget, 2},
                                           HalfMergedCase{"WholeBeforeTheDeletions", CutMerge::wholeBeforeDeletions}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
