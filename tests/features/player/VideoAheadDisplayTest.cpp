#include "core/ScopedOverride.h"
#include "features/player/builtin/PlayerTimings.h"
#include "features/player/media/VideoFrameRenderer.h"
#include "features/player/media/VideoOutputWidget.h"
#include "GatedRenderSource.h"
#include "support/SettledWindow.h"
#include "support/TestSupport.h"
#include "support/WaitsForPosted.h"

#include <gtest/gtest.h>
#include <memory>
#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QWidget>

using namespace player;

namespace {

using ScopedVideoRenderChoice = ScopedOverride<VideoRenderChoice, videoRenderChoice>;
using ScopedVideoDrawClock = ScopedOverride<VideoDrawClock, videoDrawClock>;

// A video view alone in a window, over a render source the test drives.
class VideoAheadDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real window (run under Xvfb with QT_QPA_PLATFORM=xcb)";
    }
    void TearDown() override { source->setGateOpen(true); }
    void open() {
        window.resize(320, 180);
        view = new VideoOutputWidget(source, &window);
        view->setGeometry(window.rect());
        window.show();
        ASSERT_TRUE(waitForSettledWindow(&window));
        ASSERT_TRUE(waitUntil([&] { return source->ready(); }, 5000));
    }
    QRgb shown() { return window.screen()->grabWindow(window.winId()).toImage().pixel(160, 90); }
    bool showFrame(QRgb rgb) {
        source->newFrame(rgb);
        return waitUntil([&] { return shown() == rgb; }, 5000);
    }
    // While the engine is held inside the next frame's drawing, the window is painted again (as when a
    // layer over the video changes): it paints the frame before at once, and the new one once the
    // engine is done.
    void expectPaintsWhileTheEngineDraws(QRgb before, QRgb next) {
        const int drawn = view->framesDrawn();
        source->setGateOpen(false);
        source->newFrame(next);
        ASSERT_TRUE(waitUntil([&] { return source->drawing.load(); }, 10000))
            << "the engine's drawing did not begin off the window's thread";
        view->repaint();
        ASSERT_TRUE(runUntilPostedWorkIsDelivered());
        EXPECT_TRUE(source->drawing) << "the window's thread waited for the engine's drawing";
        EXPECT_FALSE(source->heldTooLong) << "the window's thread waited for the engine's drawing";
        EXPECT_EQ(shown(), before) << "the frame before is not on the screen";
        EXPECT_EQ(view->framesDrawn(), drawn);
        source->setGateOpen(true);
        EXPECT_TRUE(waitUntil([&] { return shown() == next; }, 5000))
            << "the frame the engine was drawing did not reach the screen";
        EXPECT_EQ(view->framesDrawn(), drawn + 1);
    }

    std::shared_ptr<GatedRenderSource> source = std::make_shared<GatedRenderSource>();
    QWidget window;
    VideoOutputWidget* view = nullptr;
};

// Drawn ahead of the paint from the start, every frame reaches the screen (looked at on the screen
// itself) and the window never waits for the engine's drawing.
TEST_F(VideoAheadDisplayTest, TheWindowPaintsThePreviousFrameWhileTheEngineDrawsTheNext) {
    ScopedVideoRenderChoice way(VideoRenderChoice{VideoRenderChoice::Way::inMemoryAhead});
    open();
    if (HasFatalFailure()) return;
    for (QRgb frame : {qRgb(200, 0, 0), qRgb(200, 200, 0), qRgb(0, 200, 200)})
        ASSERT_TRUE(showFrame(frame)) << "a frame did not reach the screen";
    EXPECT_TRUE(view->renderer()->drawsAhead());
    expectPaintsWhileTheEngineDraws(qRgb(0, 200, 200), qRgb(0, 0, 200));
}

// Drawn as the window paints, straight into its pixels, until one drawing holds the window's thread
// longer than the setting (the engine's scalers slow on a loaded machine): from the next frame on the
// video is drawn ahead, and the window no longer waits for the engine.
TEST_F(VideoAheadDisplayTest, ADrawingThatHoldsTheWindowTooLongMovesTheDrawingAhead) {
    ScopedVideoRenderChoice way(VideoRenderChoice{VideoRenderChoice::Way::inMemory});
    PlayerTimings timings;
    timings.videoDrawAheadAfterMs = 150;
    ScopedPlayerTimings keep(timings);
    // Timed by the drawings themselves, so the machine's speed cannot move the verdict.
    ScopedVideoDrawClock clock(VideoDrawClock{[drawing = source] { return drawing->clockMs.load(); }});
    open();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(showFrame(qRgb(200, 0, 0)));
    EXPECT_FALSE(view->renderer()->drawsAhead()) << "a quick drawing moved the drawing ahead";
    EXPECT_GT(view->framesDrawnInPlace(), 0);
    source->slowDrawMs = 400;
    ASSERT_TRUE(showFrame(qRgb(200, 200, 0)));
    source->slowDrawMs = 0;
    EXPECT_TRUE(waitUntil([&] { return view->renderer()->drawsAhead(); }, 5000)) << "still drawn as the window paints";
    ASSERT_TRUE(showFrame(qRgb(0, 200, 200)));
    expectPaintsWhileTheEngineDraws(qRgb(0, 200, 200), qRgb(0, 0, 200));
}

}  // namespace
