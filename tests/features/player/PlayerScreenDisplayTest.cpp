/*
 * Plays the generated sample video from a local fake service through a real engine inside the page
 * and judges the result by pixels. Two grabs taken more than a second of video apart must differ.
 * After that a subtitle line has to appear, pausing and seeking are checked on the same
 * controller, and Escape must leave the page once.
 */
#include "FakeService.h"
#include "features/player/builtin/PlayerScreen.h"
#include "features/player/builtin/PlayerWidgets.h"
#include "features/player/media/MpvPlayer.h"
#include "features/player/media/VideoOutputWidget.h"
#include "PlayerTestSupport.h"
#include "support/SettledWindow.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

using namespace player;

namespace {

// The real libmpv drawing through OpenGL into the page: needs a display
// (run under Xvfb with QT_QPA_PLATFORM=xcb); skipped offscreen.
TEST(PlayerScreenDisplayTest, FramesChangeSubtitlesShowPauseSeekAndLeave) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a display with OpenGL (run under Xvfb with QT_QPA_PLATFORM=xcb)";
    if (!fakeSampleVideoAvailable()) GTEST_SKIP() << "ffmpeg is missing, so the build generated no sample video";
    FakeService service;
    ASSERT_GT(service.start(), 0);
    ScopedPreferences prefs;
    FakePlayerRig rig;
    PlayerDependencies deps = rig.deps();
    // Replaces the rig's engine factory, so the page builds a real engine. With null audio output
    // and hardware decoding off, the run needs neither a sound device nor a video decoder on the
    // machine.
    deps.createEngine = [] {
        MpvPlayerConfig config;
        config.audioOutput = QStringLiteral("null");
        config.hwdec = QStringLiteral("no");
        return std::make_unique<MpvPlayer>(config);
    };
    PlayerArgs args = sampleArgs();
    args.url = QString::fromStdString(service.url("/media/video/sample.mkv"));
    PlayerScreen screen(args, deps);
    int leaves = 0;
    screen.setOnLeave([&] { ++leaves; });
    screen.resize(960, 540);
    screen.show();
    PlayerController& c = *screen.controller();
    ASSERT_TRUE(waitUntil([&] { return c.isReady() && c.position() > kSecond / 2; }, 15000));
    // Hidden before the first grab, because controls fading out between the two grabs would count
    // as changed pixels.
    c.setControlsVisible(false);
    c.notify();
    ASSERT_TRUE(waitForSettledWindow(&screen));
    const QImage first = screen.grab().toImage();
    // A second of the video later, with new frames drawn.
    auto* shown = screen.findChild<VideoOutputWidget*>();
    ASSERT_NE(shown, nullptr);
    const qint64 firstAt = c.position();
    const int firstFrames = shown->framesDrawn();
    // Both conditions are needed: the position could advance while nothing new is painted.
    ASSERT_TRUE(
        waitUntil([&] { return c.position() > firstAt + kSecond && shown->framesDrawn() > firstFrames + 5; }, 15000));
    const QImage second = screen.grab().toImage();
    first.save(testPicturePath(QStringLiteral("player_video_1.png")));
    second.save(testPicturePath(QStringLiteral("player_video_2.png")));
    const QRect video(0, 60, 960, 300);
    EXPECT_GT(differingPixels(first, second, video), 100) << "the video frames did not change";

    ASSERT_TRUE(waitUntil([&] { return !screen.subtitleView()->line().isEmpty(); }, 5000));

    expectPauseHoldsAndSeekLands(c);
    // A fatal failure inside the helper returns only from the helper, so the test has to stop
    // itself here.
    if (HasFatalFailure()) return;
    QTest::keyClick(screen.keyboardScope(), Qt::Key_Escape);
    EXPECT_EQ(leaves, 1);
}

}  // namespace
