#include "core/ScopedOverride.h"
#include "features/player/media/MediaRenderSource.h"
#include "features/player/media/VideoFrameRenderer.h"
#include "features/player/media/VideoOutputWidget.h"
#include "support/TestSupport.h"
#include "support/WaitsForPosted.h"

#include <gtest/gtest.h>
#include <mutex>
#include <QGuiApplication>
#include <QTest>

using namespace player;

namespace {

using ScopedVideoRenderChoice = ScopedOverride<VideoRenderChoice, videoRenderChoice>;

// A render source that calls back on demand and says, per call, whether a new frame is there.
class ScriptedSource : public MediaRenderSource {
public:
    bool initialize(GetProcAddress) override { return true; }
    bool initializeInMemory() override { return true; }
    bool hasNewFrame() override { return std::exchange(frameWaiting, false); }
    void render(unsigned, int, int) override {}
    void setUpdateCallback(std::function<void()> callback) override {
        std::lock_guard lock(mutex);
        update = std::move(callback);
    }
    void release() override { setUpdateCallback(nullptr); }
    void callBack(bool withFrame) {
        frameWaiting = frameWaiting || withFrame;
        std::lock_guard lock(mutex);
        if (update) update();
    }

    bool frameWaiting = false;
    std::mutex mutex;
    std::function<void()> update;
};

class VideoOutputDisplayTest : public testing::TestWithParam<VideoRenderChoice::Way> {};

// The engine calls back for redraw requests as well as for frames: the window is composed again only
// for a new picture, drawn with OpenGL or in memory alike.
TEST_P(VideoOutputDisplayTest, DrawsOnlyWhenTheEngineHasANewFrame) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a display with OpenGL (run under Xvfb with QT_QPA_PLATFORM=xcb)";
    ScopedVideoRenderChoice way(VideoRenderChoice{GetParam()});
    auto source = std::make_shared<ScriptedSource>();
    VideoOutputWidget view(source);
    view.resize(320, 180);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return source->update != nullptr && view.framesDrawn() > 0; }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    const int settled = view.framesDrawn();
    for (int i = 0; i < 5; ++i) {
        source->callBack(false);
        ASSERT_TRUE(runUntilPostedWorkIsDelivered());  // a repaint it asked for would have run
    }
    EXPECT_EQ(view.framesDrawn(), settled) << "drawn without a new frame";
    for (int i = 0; i < 3; ++i) {
        source->callBack(true);
        ASSERT_TRUE(waitUntil([&] { return view.framesDrawn() == settled + i + 1; }, 5000)) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, VideoOutputDisplayTest,
                         testing::Values(VideoRenderChoice::Way::openGl, VideoRenderChoice::Way::inMemory));

}  // namespace
