#include "features/player/platform/WindowFullscreen.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QWidget>

using namespace player;

namespace {

// The player's full-screen switch over a real top-level window.
class WindowFullscreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(800, 500);
        window.showMaximized();
        ASSERT_TRUE(waitUntil([&] { return window.windowHandle() && window.isMaximized(); }));
        WindowFullscreen::Options o;
        o.settleMs = 30;
        o.window = [this] { return window.windowHandle(); };
        o.ensureWindowManager = [] { return true; };
        fullscreen = std::make_unique<WindowFullscreen>(o);
    }
    void TearDown() override {
        pumpEvents(100);  // every pending step done before the switch goes
    }
    Qt::WindowStates states() const { return window.windowHandle()->windowStates(); }

    QWidget window;
    std::unique_ptr<WindowFullscreen> fullscreen;
};

TEST_F(WindowFullscreenTest, LeavingFullScreenMaximisesAgainAfterTwoQuickRequests) {
    // F pressed twice before the first switch settled: both ask to enter.
    auto first = fullscreen->setWindowFullscreen(true);
    auto second = fullscreen->setWindowFullscreen(true);
    ASSERT_TRUE(waitForFuture(first));
    ASSERT_TRUE(waitForFuture(second));
    EXPECT_TRUE(states() & Qt::WindowFullScreen);
    EXPECT_TRUE(fullscreen->wasMaximized());

    auto left = fullscreen->setWindowFullscreen(false);
    ASSERT_TRUE(waitForFuture(left));
    EXPECT_FALSE(left.result());
    EXPECT_TRUE(states() & Qt::WindowMaximized) << "the window came back unmaximised";

    // A window that was not maximised comes back as it was.
    window.showNormal();
    ASSERT_TRUE(waitUntil([&] { return !(states() & Qt::WindowMaximized); }));
    ASSERT_TRUE(waitForFuture(fullscreen->setWindowFullscreen(true)));
    EXPECT_FALSE(fullscreen->wasMaximized());
    ASSERT_TRUE(waitForFuture(fullscreen->setWindowFullscreen(false)));
    EXPECT_FALSE(states() & Qt::WindowMaximized);
}

}  // namespace
