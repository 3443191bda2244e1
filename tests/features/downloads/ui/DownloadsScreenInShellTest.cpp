/*
 * Puts the downloads screen into the whole shell at a wide, a middle and a narrow window size, and
 * checks that its toolbar buttons are visible, clear of the top bar and open to clicks. Each round
 * builds a new shell, registers the page, switches to tab 1 and lets the layout settle before it
 * measures.
 */
#include "features/downloads/manager/DownloadManagerTestFixture.h"
#include "features/downloads/ui/DownloadsScreen.h"
#include "shell/DesktopTopBar.h"
#include "shell/MainShellTestSupport.h"
#include "shell/RootTabShell.h"
#include "ui/navigation/PageRegistry.h"

#include <gtest/gtest.h>
#include <QToolButton>

using namespace downloads;

// The downloads screen as the shell shows it: under the floating top bar.

namespace {

class DownloadsInShellTest : public DownloadManagerFixture {};

TEST_F(DownloadsInShellTest, ToolbarSitsBelowTheTopBarInEveryLayout) {
    for (const QSize size : {QSize(1400, 800), QSize(800, 700), QSize(420, 800)}) {
        SCOPED_TRACE(size.width());
        ShellHarness h(size);
        // The page builder keeps this raw pointer, so the manager has to outlive every page built
        // through the route.
        DownloadManagerService* m = manager.get();
        registerPage(routes::downloads, [m](const PageArgs&) -> QWidget* {
            return createTrackedScreen<DownloadsScreen>(DownloadsController::Dependencies{m});
        });
        h.service.switchRootTab(1);
        // While the old tab is still leaving, positions and the widget found under a point may not
        // be final.
        ASSERT_TRUE(waitUntil([&] { return !h.shell->rootTabShell()->leavingTab(); }, 3000));
        h.settle();
        QWidget* bar = h.shell->topBar();
        // Bar and buttons have different parents, so both are mapped to window coordinates before
        // their rectangles are compared.
        const QRect barRect(bar->mapTo(h.window.get(), QPoint(0, 0)), bar->size());
        for (const char* name :
             {"downloads-resume-all", "downloads-pause-all", "downloads-clear-history", "downloads-settings"}) {
            auto* b = h.window->findChild<QToolButton*>(QString::fromLatin1(name));
            ASSERT_NE(b, nullptr) << name;
            ASSERT_TRUE(b->isVisible()) << name;
            const QRect r(b->mapTo(h.window.get(), QPoint(0, 0)), b->size());
            EXPECT_FALSE(r.intersects(barRect)) << name;
            // What a click at the button's centre reaches is the button itself.
            EXPECT_EQ(h.window->childAt(r.center()), b) << name;
        }
        savePicture(h.window.get(), QStringLiteral("downloads-in-shell-%1").arg(size.width()));
        registerPlaceholderPages();
    }
}

}  // namespace
