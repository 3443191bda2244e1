/*
 * Checks how a plain QWidget is prepared as the client's main window and how the window service
 * keeps track of it. Preparation is asynchronous: prepareMainWindow returns a future at once and
 * the ready callback runs later from the event loop, so the tests wait on the future before they
 * look at the result. The service is one shared instance, so what a test leaves in it is still
 * there for the next.
 */
#include "app/MainWindow.h"
#include "core/Log.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

struct StartState {
    const char* name;
    Qt::WindowStates state;
};

TEST(MainWindow, PreparedWindowIsNormalCentredTitledAndShown) {
    const StartState states[] = {{"normal", Qt::WindowNoState},
                                 {"minimised", Qt::WindowMinimized},
                                 {"full screen", Qt::WindowFullScreen},
                                 {"maximised", Qt::WindowMaximized}};
    for (const auto& s : states) {
        QWidget window;
        window.resize(800, 400);
        window.setWindowState(s.state);
        bool readyRan = false;
        Qt::WindowStates stateWhenReady;
        auto f = prepareMainWindow(&window, WindowOptions{}, [&] {
            readyRan = true;
            // Recorded inside the callback, because showing the window afterwards could change its
            // state.
            stateWhenReady = window.windowState();
            return showMainWindow(&window);
        });
        EXPECT_FALSE(readyRan) << s.name;  // the window is prepared once the event loop runs
        ASSERT_TRUE(waitForFuture(f, 3000)) << s.name;
        EXPECT_TRUE(readyRan) << s.name;
        // A mask rather than a comparison with Qt::WindowNoState, so another flag such as
        // Qt::WindowActive does not fail the check.
        EXPECT_FALSE(stateWhenReady & (Qt::WindowMinimized | Qt::WindowFullScreen | Qt::WindowMaximized)) << s.name;
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Kavoro")) << s.name;
        // The test screen (800 x 600) is smaller than the asked minimum: the
        // window takes the room there is and stays inside the available area.
        QScreen* shownOn = window.screen();
        ASSERT_TRUE(shownOn);
        const QRect area = shownOn->availableGeometry();
        const QSize frame = window.frameGeometry().size() - window.size();
        // With no frame and the whole 800 x 600 screen available, 1200 x 600 is bounded to 800 x
        // 600; a frame or a panel lowers it further.
        EXPECT_EQ(window.minimumSize(), QSize(1200, 600).boundedTo(area.size() - frame)) << s.name;
        EXPECT_TRUE(area.contains(window.frameGeometry())) << s.name;
        EXPECT_TRUE(window.isVisible()) << s.name;
        EXPECT_FALSE(window.windowIcon().isNull()) << s.name;
        EXPECT_EQ(window.palette().color(QPalette::Window).alpha(), 0) << s.name;
        QScreen* screen = screenForCentering();
        ASSERT_TRUE(screen);
        // Centred to within the window frame, which the platform adds once shown.
        const QPoint centre = window.geometry().center();
        const QPoint target = screen->availableGeometry().center();
        // The centre may be off by the frame's width, say 8 px, and by 2 px at least to absorb the
        // rounding in QRect::center().
        const int slack = std::max(2, window.frameGeometry().width() - window.width());
        EXPECT_LE(std::abs(centre.x() - target.x()), slack) << s.name;
        EXPECT_LE(std::abs(centre.y() - target.y()), std::max(2, window.frameGeometry().height() - window.height()))
            << s.name;
    }
}

TEST(MainWindow, IconAssetIsCompiledIn) {
    const QIcon icon(QStringLiteral(":/") + kWindowIconAsset);
    EXPECT_FALSE(icon.isNull());
    // QIcon loads its image lazily, so a non-null icon alone does not prove that the picture can
    // be decoded.
    EXPECT_FALSE(icon.pixmap(64, 64).isNull());
}

TEST(MainWindow, WindowDestroyedBeforeItIsReadyRunsNothing) {
    auto* window = new QWidget;
    bool readyRan = false;
    auto f = prepareMainWindow(window, WindowOptions{}, [&] {
        readyRan = true;
        return QFuture<void>();
    });
    // The event loop has not run yet, so the preparation is still pending when its window goes.
    delete window;
    ASSERT_TRUE(waitForFuture(f));  // its step ran, or was dropped with the window
    EXPECT_FALSE(readyRan);
}

TEST(WindowService, EnsureWindowManagerOnceAndRemembersTheWindow) {
    WindowService& ws = WindowService::instance();
    EXPECT_TRUE(ensureWindowManager());
    EXPECT_TRUE(ws.windowManagerReady);
    EXPECT_TRUE(ensureWindowManager());
    {
        QWidget w;
        ws.setMainWindow(&w);
        EXPECT_EQ(ws.mainWindow(), &w);
    }
    // The widget died with the block above; the service must not keep a dangling pointer to it.
    EXPECT_EQ(ws.mainWindow(), nullptr);
}

}  // namespace
