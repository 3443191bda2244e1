#include "core/ScopedOverride.h"
#include "FakeMediaEngine.h"
#include "features/player/builtin/CachedOpacityEffect.h"
#include "features/player/builtin/PlayerScreen.h"
#include "features/player/builtin/PlayerWidgets.h"
#include "features/player/media/VideoFrameRenderer.h"
#include "features/player/media/VideoOutputWidget.h"
#include "GatedRenderSource.h"
#include "PlayerTestSupport.h"
#include "support/SettledWindow.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <QEvent>
#include <QGraphicsEffect>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QScreen>
#include <QTest>

using namespace player;

namespace {

// A fake engine whose frames are drawn by a scripted render source.
class FramedEngine : public FakeMediaEngine {
public:
    explicit FramedEngine(std::shared_ptr<GatedRenderSource> source) : source_(std::move(source)) {}
    std::shared_ptr<MediaRenderSource> renderSource() override { return source_; }

private:
    std::shared_ptr<GatedRenderSource> source_;
};

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Pixels whose colour differs by more than a rounding step between two pictures of one size.
int differing(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2 ||
                std::abs(qBlue(p) - qBlue(q)) > 2)
                ++count;
        }
    return count;
}

class ControlsPictureDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real window (run under Xvfb with QT_QPA_PLATFORM=xcb)";
        PlayerTimings timings = fastPlayerTimings();
        timings.controlsHideMs = 3600 * 1000;  // up throughout, whatever the machine's speed
        timings.osdHideMs = 3600 * 1000;
        PlayerDependencies deps = rig.deps(timings);
        deps.createEngine = [this] {
            auto engine = std::make_unique<FramedEngine>(source);
            rig.engine = engine.get();
            return engine;
        };
        PlayerArgs args = sampleArgs();
        args.backdropUrl.clear();
        args.posterUrl.clear();
        screen = std::make_unique<PlayerScreen>(args, deps);
        screen->setOnLeave([] {});
        screen->resize(960, 540);
        screen->show();
        ASSERT_TRUE(waitUntil([&] { return rig.engine && rig.engine->opened(); }));
        rig.engine->emitPlaying(true);
        rig.engine->emitDuration(5400 * kSecond);
        rig.engine->emitPosition(1234 * kSecond);
        rig.engine->emitVolume(100);
        rig.engine->emitPlaying(false);
        screen->controller()->revealControls();
        ASSERT_TRUE(waitUntil([&] { return screen->controlsFade()->opacity() == 1.0 && source->ready(); }, 10000));
        ASSERT_TRUE(waitForSettledWindow(screen.get()));
    }
    void TearDown() override { source->setGateOpen(true); }

    QImage shown() {
        return screen->screen()->grabWindow(screen->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    // What the page looks like with every layer painted itself, the controls drawn with no picture of them.
    QImage paintedAfresh() {
        QGraphicsEffect* fade = screen->controlsOverlay()->graphicsEffect();
        fade->setEnabled(false);
        const QImage painted = screen->grab().toImage().convertToFormat(QImage::Format_RGB32);
        fade->setEnabled(true);
        return painted;
    }
    // Shows a new frame of `rgb` and waits until it is on the screen under the veil.
    bool showFrame(QRgb rgb) {
        const QRgb before = shown().pixel(kVeilOnly);
        source->newFrame(rgb);
        return waitUntil([&] { return shown().pixel(kVeilOnly) != before; }, 5000);
    }

    static constexpr QPoint kVeilOnly{480, 170};  // the video under the controls' veil, no control there
    ScopedPreferences prefs;
    FakePlayerRig rig;
    std::shared_ptr<GatedRenderSource> source = std::make_shared<GatedRenderSource>();
    std::unique_ptr<PlayerScreen> screen;
};

// With the controls up over a playing video, each new frame composes the controls from one picture of
// them: their buttons are not painted again, every frame still reaches the screen, and the page looks
// as it does painted afresh. A change of the controls (the mute key) is drawn into the picture at once.
TEST_F(ControlsPictureDisplayTest, NewFramesComposeTheControlsFromOnePictureUntilTheyChange) {
    auto* playPause = screen->controlsOverlay()->findChild<QWidget*>(QStringLiteral("player-play-pause"));
    auto* mute = screen->controlsOverlay()->findChild<QWidget*>(QStringLiteral("player-mute"));
    ASSERT_NE(playPause, nullptr);
    ASSERT_NE(mute, nullptr);
    ASSERT_TRUE(showFrame(qRgb(200, 0, 0)));
    PaintCounter buttonPaints(playPause);
    const int pictures = screen->controlsFade()->picturesDrawn();
    QList<QRgb> underVeil;
    for (QRgb frame : {qRgb(200, 200, 0), qRgb(0, 200, 200), qRgb(0, 0, 200)}) {
        ASSERT_TRUE(showFrame(frame)) << "a frame did not reach the screen";
        underVeil << shown().pixel(kVeilOnly);
    }
    EXPECT_EQ(buttonPaints.paints, 0) << "the controls were painted again for a new frame";
    EXPECT_EQ(screen->controlsFade()->picturesDrawn(), pictures);
    EXPECT_NE(underVeil[0], underVeil[1]);
    EXPECT_NE(underVeil[1], underVeil[2]);

    const QRect muteArea(mute->mapTo(screen.get(), QPoint()), mute->size());
    const QImage muteBefore = shown().copy(muteArea);
    QTest::keyClick(screen->keyboardScope(), Qt::Key_M);
    rig.engine->emitVolume(0);  // the engine's answer
    ASSERT_TRUE(waitUntil([&] { return differing(shown().copy(muteArea), muteBefore) > 0; }, 5000))
        << "the mute button did not change on the screen";
    ASSERT_TRUE(showFrame(qRgb(200, 0, 200)));
    EXPECT_GT(screen->controlsFade()->picturesDrawn(), pictures);
    EXPECT_EQ(differing(shown(), paintedAfresh()), 0) << "the controls on the screen are not the ones painted now";
}

}  // namespace
