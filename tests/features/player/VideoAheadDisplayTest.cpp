#include "core/ScopedOverride.h"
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

QRgb shownAt(QWidget& window, QPoint at) { return window.screen()->grabWindow(window.winId()).toImage().pixel(at); }

// Drawn into memory ahead of the paint, the engine's drawing runs off the window's thread: while the
// engine is held inside a frame's drawing (its scalers slow on a loaded machine), the window goes on
// painting the frame before, and the new one reaches the screen once the engine is done. Every frame
// reaches the screen, looked at on the screen itself.
TEST(VideoAheadDisplayTest, TheWindowPaintsThePreviousFrameWhileTheEngineDrawsTheNext) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real window (run under Xvfb with QT_QPA_PLATFORM=xcb)";
    ScopedVideoRenderChoice way(VideoRenderChoice{VideoRenderChoice::Way::inMemoryAhead});
    auto source = std::make_shared<GatedRenderSource>();
    QWidget window;
    window.resize(320, 180);
    auto* view = new VideoOutputWidget(source, &window);
    view->setGeometry(window.rect());
    window.show();
    ASSERT_TRUE(waitForSettledWindow(&window));
    ASSERT_TRUE(waitUntil([&] { return source->ready(); }, 5000));
    const QPoint inVideo(160, 90);
    const QList<QRgb> frames = {qRgb(200, 0, 0), qRgb(200, 200, 0), qRgb(0, 200, 200)};
    for (int i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        source->newFrame(frames[i]);
        ASSERT_TRUE(waitUntil([&] { return shownAt(window, inVideo) == frames[i]; }, 5000)) << "not on the screen";
    }
    const int drawn = view->framesDrawn();

    source->setGateOpen(false);
    source->newFrame(qRgb(0, 0, 200));
    ASSERT_TRUE(waitUntil([&] { return source->drawing.load(); }, 10000))
        << "the engine's drawing did not begin off the window's thread";
    // The window is painted again meanwhile (as when a layer over the video changes).
    view->repaint();
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_TRUE(source->drawing) << "the window's thread waited for the engine's drawing";
    EXPECT_FALSE(source->heldTooLong) << "the window's thread waited for the engine's drawing";
    EXPECT_EQ(shownAt(window, inVideo), frames.back()) << "the frame before is not on the screen";
    EXPECT_EQ(view->framesDrawn(), drawn);

    source->setGateOpen(true);
    EXPECT_TRUE(waitUntil([&] { return shownAt(window, inVideo) == qRgb(0, 0, 200); }, 5000))
        << "the frame the engine was drawing did not reach the screen";
    EXPECT_EQ(view->framesDrawn(), drawn + 1);
}

}  // namespace
