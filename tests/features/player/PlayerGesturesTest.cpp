#include "features/player/builtin/PlayerGestures.h"
#include "core/TextUtils.h"
#include "PlayerTestSupport.h"
#include "support/TestSupport.h"
#include "support/WaitsForPosted.h"

#include <gtest/gtest.h>

using namespace player;

namespace {

namespace g = playergestures;

class PlayerGesturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerController& c = rig.make(sampleArgs());
        c.initPlayer();
        ASSERT_TRUE(waitUntil([&] { return rig.engine && rig.engine->opened(); }));
        rig.engine->emitPlaying(true);
        rig.engine->emitDuration(100 * kSecond);
        rig.engine->emitPosition(50 * kSecond);
        ScreenBrightness::instance().reset();
    }
    void TearDown() override { ScreenBrightness::instance().reset(); }
    PlayerController& c() { return *rig.controller; }

    ScopedPreferences prefs;
    FakePlayerRig rig;
};

TEST_F(PlayerGesturesTest, SeekDragTwoPixelsPerSecondClampedToTheMedia) {
    struct Case {
        std::vector<double> moves;
        qint64 target;
        const char* osd;
    } cases[] = {
        {{30, 31}, 80 * kSecond, "01:20"},  // 61 px: 30 s
        {{-1}, 50 * kSecond, "00:50"},  // under 2 px: nothing yet
        {{-3}, 49 * kSecond, "00:49"},  // truncated towards zero
        {{-500}, 0, "00:00"},  // before the start
        {{400}, 100 * kSecond, "01:40"},  // beyond the end
    };
    for (const auto& k : cases) {
        rig.engine->emitPosition(50 * kSecond);
        g::seekDragStart(c());
        ASSERT_TRUE(c().seekDragging);
        for (double dx : k.moves) g::seekDragUpdate(c(), dx);
        EXPECT_EQ(c().osdText(), QString::fromLatin1(k.osd));
        EXPECT_EQ(c().osdIcon(), k.moves.front() >= 0 ? PlayerIcon::fastForward : PlayerIcon::fastRewind);
        g::seekDragEnd(c());
        EXPECT_EQ(rig.engine->last("seek"), QString("seek %1").arg(k.target));
        EXPECT_FALSE(c().seekDragging);
    }
    ASSERT_TRUE(waitUntil([&] { return !c().osdVisible(); }));
}

TEST_F(PlayerGesturesTest, VerticalDragsCoverTheRangeIn200Pixels) {
    // Left half: brightness, 100 px up is half the range, clamped to 1.
    g::verticalDragStart(c(), 100, 300, 1000);
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    g::verticalDragUpdate(c(), 200);  // +0.5, already 1
    EXPECT_EQ(c().brightness(), 1.0);
    g::verticalDragUpdate(c(), 300);  // -0.5
    EXPECT_DOUBLE_EQ(c().brightness(), 0.5);
    EXPECT_DOUBLE_EQ(ScreenBrightness::instance().value(), 0.5);
    EXPECT_EQ(c().osdText(), QStringLiteral("نور: ") + ltrIsolate(QStringLiteral("50%")));
    g::verticalDragEnd(c());

    // Right half: volume, each update adds d x 100 to the volume the engine last reported.
    rig.engine->emitVolume(40);
    g::verticalDragStart(c(), 600, 300, 1000);
    g::verticalDragUpdate(c(), 260);  // +0.2
    EXPECT_EQ(rig.engine->last("volume"), "volume 60");
    EXPECT_EQ(c().osdText(), QStringLiteral("صدا: ") + ltrIsolate(QStringLiteral("60%")));
    g::verticalDragUpdate(c(), 500);  // -1.2: clamped at 0
    EXPECT_EQ(rig.engine->last("volume"), "volume 0");
    EXPECT_EQ(c().osdIcon(), PlayerIcon::volumeOff);
}

TEST_F(PlayerGesturesTest, DoubleTapHalvesAndTapRules) {
    g::doubleTap(c(), 499, 1000);
    EXPECT_EQ(rig.engine->last("seek"), QString("seek %1").arg(40 * kSecond));
    EXPECT_EQ(c().osdText(), ltrIsolate("-10s"));
    g::doubleTap(c(), 500, 1000);  // exactly the middle seeks forward
    EXPECT_EQ(rig.engine->last("seek"), QString("seek %1").arg(60 * kSecond));
    EXPECT_EQ(c().osdIcon(), PlayerIcon::forward10);

    // A tap with the panel open closes it and leaves the controls as they were.
    const bool before = c().controlsVisible();
    c().openSettingsPanel();
    g::tap(c());
    EXPECT_FALSE(c().settingsPanelOpen());
    EXPECT_EQ(c().controlsVisible(), before);
    g::tap(c());
    EXPECT_EQ(c().controlsVisible(), !before);

    // Locked: taps flip the flag, drags and double taps do nothing.
    c().setLocked(true);
    rig.engine->commands.clear();
    g::tap(c());
    g::doubleTap(c(), 900, 1000);
    g::seekDragStart(c());
    g::verticalDragStart(c(), 600, 300, 1000);
    g::verticalDragUpdate(c(), 100);
    EXPECT_FALSE(c().seekDragging);
    EXPECT_TRUE(rig.engine->commands.isEmpty());
}

}  // namespace
