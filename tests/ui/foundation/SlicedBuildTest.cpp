/*
 * Checks SlicedBuild, which runs a numbered series of steps in slices so that the event loop gets
 * turns in between. start() makes the first slice before it returns and later turns make the rest;
 * the done callback comes after the last step. A new start(), a stop() or the owner's destruction
 * ends the current run, and a run cut short never calls its done callback. Tests wait on running()
 * or let a number of queued turns pass.
 */
#include "ui/foundation/SlicedBuild.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QVBoxLayout>
#include <QWidget>
#include <vector>

namespace {

// Counts the paints a window asks for.
class WindowPaints : public QObject {
public:
    explicit WindowPaints(QWidget* window) { window->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt gathers a window's pending updates into one UpdateRequest, so this counts painting
        // passes and not single widgets.
        if (event->type() == QEvent::UpdateRequest) ++count;
        // The event is only counted and goes on, so the window still paints.
        return QObject::eventFilter(watched, event);
    }
};

TEST(SlicedBuildTest, BuildsTheFirstSliceNowAndOneSlicePerTurnInOrder) {
    QObject owner;
    auto* slices = new SlicedBuild(&owner, 10);
    std::vector<int> built;
    int doneCalls = 0;
    // The last argument sizes the first slice: 5 steps now, then three turns of 10 to reach 35.
    slices->start(
        35, [&](int i) { built.push_back(i); }, [&] { ++doneCalls; }, 5);
    EXPECT_EQ(built.size(), 5u);
    EXPECT_TRUE(slices->running());
    EXPECT_EQ(doneCalls, 0);
    ASSERT_TRUE(waitUntil([&] { return !slices->running(); }));
    ASSERT_EQ(built.size(), 35u);
    for (int i = 0; i < 35; ++i) EXPECT_EQ(built[size_t(i)], i);
    EXPECT_EQ(doneCalls, 1);
    // An empty run is done at once.
    slices->start(
        0, [&](int) { ADD_FAILURE(); }, [&] { ++doneCalls; });
    EXPECT_EQ(doneCalls, 2);
}

TEST(SlicedBuildTest, ANewRunOrAStopFromInsideAStepEndsTheRunBeforeIt) {
    QObject owner;
    auto* slices = new SlicedBuild(&owner, 4);
    std::vector<int> first, second;
    int doneFirst = 0, doneSecond = 0;
    slices->start(
        100,
        [&](int i) {
            first.push_back(i);
            // Slices of 4 put step 6 inside the second one, 4 to 7, so step 7 must be dropped
            // although its slice is already under way.
            if (i == 6)
                slices->start(
                    9, [&](int j) { second.push_back(j); }, [&] { ++doneSecond; }, 2);
        },
        [&] { ++doneFirst; }, 4);
    ASSERT_TRUE(waitUntil([&] { return !slices->running(); }));
    // Extra turns give any leftover of the first run the chance to show itself before the counts
    // are read.
    ASSERT_TRUE(runQueuedTurns(30));
    EXPECT_EQ(first.size(), 7u);  // 0..6: the step that started the new run was its last
    EXPECT_EQ(second.size(), 9u);
    EXPECT_EQ(doneFirst, 0);
    EXPECT_EQ(doneSecond, 1);

    int made = 0;
    slices->start(50, [&](int i) {
        ++made;
        if (i == 10) slices->stop();
    });
    ASSERT_TRUE(runQueuedTurns(30));
    // Steps 0 to 10 make 11; the one that calls stop() still completes.
    EXPECT_EQ(made, 11);
    EXPECT_FALSE(slices->running());
}

TEST(SlicedBuildTest, TheWindowPaintsEachSliceBeforeTheNextIsMade) {
    QWidget window;
    window.resize(300, 400);
    auto* column = new QVBoxLayout(&window);
    WindowPaints paints(&window);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return paints.count > 0; }));
    // One step per slice, so each paint count recorded below belongs to a slice of its own.
    auto* slices = new SlicedBuild(&window, 1);
    slices->setPaintBetweenSlices(true);
    std::vector<int> paintsBefore;
    slices->start(
        6,
        [&](int i) {
            paintsBefore.push_back(paints.count);
            auto* label = new QLabel(QStringLiteral("ردیف %1").arg(i), &window);
            column->addWidget(label);
            label->show();
        },
        {}, 1);
    ASSERT_TRUE(waitUntil([&] { return !slices->running(); }));
    ASSERT_EQ(paintsBefore.size(), 6u);
    // Each slice is made after the paint of the one before it, never in the same pass as that paint.
    for (size_t i = 1; i < paintsBefore.size(); ++i) EXPECT_GT(paintsBefore[i], paintsBefore[i - 1]) << i;
}

TEST(SlicedBuildTest, NothingIsBuiltOnceItsOwnerIsGone) {
    int made = 0;
    {
        auto owner = std::make_unique<QObject>();
        (new SlicedBuild(owner.get(), 3))
            ->start(
                90, [&](int) { ++made; }, {}, 3);
        EXPECT_EQ(made, 3);
    }
    // The remaining 87 steps would take 29 turns of 3, so 40 turns are enough to reveal a build
    // that outlived its owner.
    ASSERT_TRUE(runQueuedTurns(40));
    EXPECT_EQ(made, 3);
}

}  // namespace
