#include "core/ScopedOverride.h"
#include "features/player/builtin/PlayerTimings.h"
#include "features/player/media/MediaRenderSource.h"
#include "features/player/media/VideoFrameRenderer.h"
#include "features/player/media/VideoOutputWidget.h"
#include "support/SettledWindow.h"
#include "support/TestSupport.h"
#include "support/WaitsForPosted.h"

#include <atomic>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QWindow>

using namespace player;

namespace {

using ScopedVideoRenderChoice = ScopedOverride<VideoRenderChoice, videoRenderChoice>;

// A software OpenGL context on a loaded machine can take seconds to come up: only a failure waits this long.
constexpr int kOnScreenCeilingMs = 20000;

// A render source that calls back on demand and says, per call, whether a new frame is there.
class ScriptedSource : public MediaRenderSource {
public:
    bool initialize(GetProcAddress) override { return true; }
    bool initializeInMemory() override { return true; }
    bool hasNewFrame() override { return frameWaiting.exchange(false); }
    void render(unsigned, int, int) override {
        if (whileRendering) whileRendering();
    }
    // Fills every row to its stride, and the last row's too, as the engine's scalers may.
    void renderInMemory(void* pixels, int width, int height, std::size_t stride) override {
        auto* rows = static_cast<uchar*>(pixels);
        const quint32 pixel = colour.load();
        for (int y = 0; y < height; ++y)
            for (std::size_t x = 0; x < stride / 4; ++x) std::memcpy(rows + y * stride + x * 4, &pixel, 4);
        (void)width;
    }
    void setUpdateCallback(std::function<void()> callback) override {
        std::lock_guard lock(mutex);
        update = std::move(callback);
    }
    void release() override { setUpdateCallback(nullptr); }
    void callBack(bool withFrame) {
        if (withFrame) frameWaiting = true;
        std::lock_guard lock(mutex);
        if (update) update();
    }

    std::atomic<bool> frameWaiting = false;
    std::function<void()> whileRendering;  // called on the renderer's thread
    std::atomic<quint32> colour{0xff000000};
    std::mutex mutex;
    std::function<void()> update;
};

class VideoOutputDisplayTest : public testing::TestWithParam<VideoRenderChoice::Way> {};

// Returns once the renderer has handled every call back made so far and the window has shown what came of
// them: the renderer's own thread, where it has one, answers a call queued after them.
bool deliverEveryCallBack(const VideoOutputWidget& view) {
    auto* renderer = const_cast<VideoFrameRenderer*>(view.renderer());
    if (renderer->thread() != QThread::currentThread() &&
        !QMetaObject::invokeMethod(
            renderer, [] {}, Qt::BlockingQueuedConnection))
        return false;
    return runUntilPostedWorkIsDelivered();
}

// Shows the view and has it draw the source's first frame; returns once every call back is handled (a
// picture drawn again for the window's size may still be on its way after the first: a new picture too).
bool showWithItsFirstFrame(VideoOutputWidget& view, ScriptedSource& source) {
    view.resize(320, 180);
    view.show();
    if (!waitUntil([&] { return source.update != nullptr; }, kOnScreenCeilingMs) ||
        !QTest::qWaitForWindowExposed(&view))
        return false;
    source.callBack(true);
    return waitUntil([&] { return view.framesDrawn() > 0; }, kOnScreenCeilingMs) && deliverEveryCallBack(view);
}

// The engine calls back for redraw requests as well as for frames: the window is composed again only
// for a new picture, drawn with OpenGL or in memory alike.
TEST_P(VideoOutputDisplayTest, DrawsOnlyWhenTheEngineHasANewFrame) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a display with OpenGL (run under Xvfb with QT_QPA_PLATFORM=xcb)";
    ScopedVideoRenderChoice way(VideoRenderChoice{GetParam()});
    auto source = std::make_shared<ScriptedSource>();
    VideoOutputWidget view(source);
    ASSERT_TRUE(showWithItsFirstFrame(view, *source));
    const int settled = view.framesDrawn();
    for (int i = 0; i < 5; ++i) {
        source->callBack(false);
        ASSERT_TRUE(deliverEveryCallBack(view));  // a repaint it asked for would have run
    }
    EXPECT_EQ(view.framesDrawn(), settled) << "drawn without a new frame";
    for (int i = 0; i < 3; ++i) {
        source->callBack(true);
        ASSERT_TRUE(waitUntil([&] { return view.framesDrawn() == settled + i + 1; }, kOnScreenCeilingMs))
            << "frame " << i;
    }
}

// A new size and a new frame that reach the renderer together are one picture: the next call back
// without a frame draws nothing.
TEST(VideoOutputResizeDisplayTest, ANewSizeThatCameWithAFrameIsNotDrawnAgain) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a display with OpenGL (run under Xvfb with QT_QPA_PLATFORM=xcb)";
    ScopedVideoRenderChoice way(VideoRenderChoice{VideoRenderChoice::Way::openGl});
    auto source = std::make_shared<ScriptedSource>();
    VideoOutputWidget view(source);
    ASSERT_TRUE(showWithItsFirstFrame(view, *source));

    // The renderer is held inside a frame while the window is resized and the next frame arrives.
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> holdOnce = true;
    source->whileRendering = [&, released] {
        if (!holdOnce.exchange(false)) return;
        entered.set_value();
        released.wait();
    };
    source->callBack(true);
    ASSERT_EQ(entered.get_future().wait_for(std::chrono::milliseconds(kOnScreenCeilingMs)), std::future_status::ready);
    view.resize(400, 225);
    source->callBack(true);
    release.set_value();
    ASSERT_TRUE(waitUntil([&] { return view.renderer()->framesRendered() >= 3; }, kOnScreenCeilingMs));
    ASSERT_TRUE(deliverEveryCallBack(view));
    const quint64 rendered = view.renderer()->framesRendered();

    source->callBack(false);
    ASSERT_TRUE(deliverEveryCallBack(view));
    EXPECT_EQ(view.renderer()->framesRendered(), rendered) << "the new size was drawn once more without a frame";
}

INSTANTIATE_TEST_SUITE_P(Ways, VideoOutputDisplayTest,
                         testing::Values(VideoRenderChoice::Way::openGl, VideoRenderChoice::Way::inMemory));

// A layer above the video, painted after it: opaque (filled by Qt, so the video below is not painted
// under it) or only drawn opaque by itself (so the video below is painted, and the layer over it).
class PaintedLayer : public QWidget {
public:
    PaintedLayer(QColor colour, bool opaque, QWidget* parent) : QWidget(parent), colour_(colour) {
        if (!opaque) return;
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, colour);
        setPalette(pal);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!autoFillBackground()) QPainter(this).fillRect(rect(), colour_);
    }

private:
    QColor colour_;
};

struct InPlaceCase {
    const char* name;
    int videoLeft;  // a neighbour fills the window's rows to the left of it
    bool opaqueLayer;
    bool drawnInPlace;
};

class VideoInPlaceDisplayTest : public testing::TestWithParam<InPlaceCase> {};

// Drawn into memory, each frame goes straight into the window's pixels where the video is all that is
// painted in its rows; where a neighbour shares the rows or an opaque layer lies over it, it is drawn
// into a picture of its own first. Either way every frame reaches the screen and nothing around or
// above the video is painted over: looked at on the screen itself.
TEST_P(VideoInPlaceDisplayTest, EveryFrameReachesTheScreenAndLeavesWhatLiesAroundIt) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real window (run under Xvfb with QT_QPA_PLATFORM=xcb)";
    const InPlaceCase c = GetParam();
    ScopedVideoRenderChoice way(VideoRenderChoice{VideoRenderChoice::Way::inMemory});
    PlayerTimings timings;
    timings.videoPictureReleaseMs = 3600 * 1000;  // held throughout, whatever the machine's speed
    timings.videoDrawAheadAfterMs = 3600 * 1000;  // drawn as the window paints throughout
    ScopedPlayerTimings keep(timings);
    auto source = std::make_shared<ScriptedSource>();
    QWidget window;
    window.resize(320, 240);
    PaintedLayer neighbour(QColor(0, 160, 0), true, &window);
    neighbour.setGeometry(0, 0, std::max(1, c.videoLeft), 240);
    neighbour.setVisible(c.videoLeft > 0);
    PaintedLayer below(QColor(0, 160, 0), true, &window);
    below.setGeometry(0, 180, 320, 60);
    VideoOutputWidget view(source, &window);
    view.setGeometry(c.videoLeft, 0, 320 - c.videoLeft, 180);
    PaintedLayer layer(QColor(0, 0, 200), c.opaqueLayer, &window);
    layer.setGeometry(c.videoLeft + 20, 20, 60, 40);
    window.show();
    ASSERT_TRUE(waitForSettledWindow(&window));
    ASSERT_TRUE(waitUntil([&] { return source->update != nullptr; }, kOnScreenCeilingMs));
    const QPoint inVideo(c.videoLeft + 150, 100), inLayer(c.videoLeft + 40, 40), belowVideo(10, 200),
        leftOfVideo(std::max(0, c.videoLeft - 10), 100);
    const QList<QRgb> frames = {qRgb(200, 0, 0), qRgb(200, 200, 0), qRgb(0, 200, 200)};
    for (int i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        source->colour = frames[i];
        source->callBack(true);
        ASSERT_TRUE(waitUntil([&] { return view.framesDrawn() == i + 1; }, kOnScreenCeilingMs)) << "frame not drawn";
        QImage screen;
        // The flush is on its way to the X server; its picture is read back from there.
        ASSERT_TRUE(waitUntil(
            [&] {
                screen = window.screen()->grabWindow(window.winId()).toImage();
                return screen.pixel(inVideo) == frames[i];
            },
            kOnScreenCeilingMs))
            << "the frame is not on the screen";
        EXPECT_EQ(screen.pixel(inLayer), qRgb(0, 0, 200)) << "the layer above the video was painted over";
        EXPECT_EQ(screen.pixel(belowVideo), qRgb(0, 160, 0)) << "the rows below the video were written";
        if (c.videoLeft > 0) {
            EXPECT_EQ(screen.pixel(leftOfVideo), qRgb(0, 160, 0)) << "the neighbour in the video's rows was written";
        }
    }
    EXPECT_EQ(view.framesDrawnInPlace() > 0, c.drawnInPlace);
    EXPECT_EQ(view.holdsPicture(), !c.drawnInPlace) << "a picture of its own held when drawn in place, or none else";
}

INSTANTIATE_TEST_SUITE_P(Layouts, VideoInPlaceDisplayTest,
                         testing::Values(InPlaceCase{"WholeWidthWithALayerAbove", 0, false, true},
                                         InPlaceCase{"UnderAnOpaqueLayer", 0, true, false},
                                         InPlaceCase{"BesideANeighbour", 40, false, false}),
                         [](const testing::TestParamInfo<InPlaceCase>& info) { return std::string(info.param.name); });

// A video covered by an opaque layer is drawn through a picture of its own, which holds a frame's memory.
struct CoveredVideo {
    explicit CoveredVideo(int releaseMs) {
        PlayerTimings timings;
        timings.videoPictureReleaseMs = releaseMs;
        timings.videoDrawAheadAfterMs = 3600 * 1000;  // drawn as the window paints throughout
        ScopedPlayerTimings scoped(timings);
        window.resize(320, 180);
        view = std::make_unique<VideoOutputWidget>(source, &window);
        view->setGeometry(window.rect());
        layer = std::make_unique<PaintedLayer>(QColor(0, 0, 200), true, &window);
        layer->setGeometry(20, 20, 60, 40);
        QObject::connect(view.get(), &VideoOutputWidget::frameDrawn, [this] { heldWhenDrawn = view->holdsPicture(); });
        window.show();
    }
    // Shows a red frame; false when it was not drawn.
    bool showFrame() {
        if (!waitForSettledWindow(&window) || !waitUntil([&] { return source->update != nullptr; }, kOnScreenCeilingMs))
            return false;
        source->colour = qRgb(200, 0, 0);
        source->callBack(true);
        return waitUntil([&] { return view->framesDrawn() == 1; }, kOnScreenCeilingMs);
    }

    std::shared_ptr<ScriptedSource> source = std::make_shared<ScriptedSource>();
    QWidget window;
    std::unique_ptr<VideoOutputWidget> view;
    std::unique_ptr<PaintedLayer> layer;
    bool heldWhenDrawn = false;
};

// The picture goes once unused for a while (a long pause) and when the video is hidden; a paint of the
// paused video draws the frame again.
TEST(VideoPictureReleaseDisplayTest, APictureOfItsOwnGoesWhenUnusedAndWhenHidden) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real window (run under Xvfb with QT_QPA_PLATFORM=xcb)";
    ScopedVideoRenderChoice way(VideoRenderChoice{VideoRenderChoice::Way::inMemory});
    {
        CoveredVideo paused(200);
        ASSERT_TRUE(paused.showFrame());
        EXPECT_TRUE(paused.heldWhenDrawn);
        EXPECT_TRUE(waitUntil([&] { return !paused.view->holdsPicture(); }, kOnScreenCeilingMs))
            << "kept through the pause";
        // The layer over the video moves away: the window paints the paused video there again.
        paused.layer->move(200, 100);
        EXPECT_TRUE(waitUntil(
            [&] {
                return paused.window.screen()->grabWindow(paused.window.winId()).toImage().pixel(40, 40) ==
                    qRgb(200, 0, 0);
            },
            kOnScreenCeilingMs))
            << "the frame is not back where the layer was";
    }
    {
        CoveredVideo hidden(3600 * 1000);
        ASSERT_TRUE(hidden.showFrame());
        EXPECT_TRUE(hidden.heldWhenDrawn);
        hidden.view->hide();
        EXPECT_FALSE(hidden.view->holdsPicture()) << "kept while hidden";
    }
}

}  // namespace
