/*
 * Tests the root tabs' pages, the real duration of a tab switch, and when the scroll-to-top button
 * takes mouse events. The page and button tests build their widgets directly; only the switch test
 * needs the whole shell, with its timings left unshortened.
 */
#include "MainShellTestSupport.h"

#include "shell/RootTabShell.h"
#include "shell/ScrollToTopButton.h"
#include "support/TestSupport.h"
#include "ui/foundation/ShellAnimationController.h"

#include <gtest/gtest.h>

using namespace shell;

TEST(RootTabShell, PagesByIndexAndAnEmptyBoxOutsideTheTabs) {
    ScopedNavController scoped;
    RealPagesAfterwards restore;
    registerPlaceholderPages();
    const struct {
        int index;
        const char* key;
    } cases[] = {{1, "downloads"}, {2, "home"}, {3, "category"}, {4, "profile"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        std::unique_ptr<QWidget> page(RootTabShell::rootTabPageFor(c.index));
        auto* tracked = qobject_cast<TrackedScreenState*>(page.get());
        ASSERT_NE(tracked, nullptr);
        EXPECT_EQ(tracked->pageDescriptor(), rootTabDescriptors().value(c.index));
        EXPECT_EQ(tracked->pageDescriptor().key, QString::fromLatin1(c.key));
    }
    // 0 is the menu item of the bar and has no page of its own; 5 and -1 lie just outside the
    // range. The result is still a widget the caller must delete, never null.
    for (int other : {0, 5, -1}) {
        std::unique_ptr<QWidget> empty(RootTabShell::rootTabPageFor(other));
        EXPECT_EQ(empty->size(), QSize(0, 0));
        EXPECT_EQ(qobject_cast<TrackedScreenState*>(empty.get()), nullptr);
    }
}

TEST(RootTabShell, RealSwitchTakesThreeHundredMilliseconds) {
    ShellHarness h(QSize(1400, 800), /*fast=*/false);
    RootTabShell* tabs = h.shell->rootTabShell();
    EXPECT_EQ(tabs->switchController()->duration(), 300);
    QElapsedTimer t;
    t.start();
    h.service.switchRootTab(1);
    // From the start tab 2 to the lower index 1, hence -1.
    EXPECT_EQ(h.nav().slideDirection(), -1);
    ASSERT_TRUE(waitUntil([&] { return !tabs->leavingTab(); }, 3000));
    // Leaves 20 ms of slack below the nominal 300, since timers and the clock do not agree
    // exactly.
    EXPECT_GE(t.elapsed(), 280);
    EXPECT_EQ(tabs->page(1)->objectName(), QStringLiteral("tab-1"));
    EXPECT_EQ(tabs->page(1)->geometry(), tabs->rect());
}

TEST(ScrollToTop, HiddenButtonCannotBeTapped) {
    MainShellTimings t;
    t.scrollButtonMs = 20;
    // In force before the button is created, so both scale animations below end well within their
    // one-second waits.
    ScopedMainShellTimings fast(t);
    QWidget host;
    host.resize(400, 400);
    auto* b = new ScrollToTopButton(&host);
    int taps = 0;
    b->setOnTap([&] { ++taps; });
    host.show();
    EXPECT_TRUE(b->testAttribute(Qt::WA_TransparentForMouseEvents));
    b->setShown(true);
    ASSERT_TRUE(waitUntil([&] { return b->scale() == 1.0; }, 1000));
    EXPECT_FALSE(b->testAttribute(Qt::WA_TransparentForMouseEvents));
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    EXPECT_EQ(taps, 1);
    b->setShown(false);
    // The button is checked only at scale 0, when the shrinking has ended and presses go to
    // whatever lies beneath again.
    ASSERT_TRUE(waitUntil([&] { return b->scale() == 0.0; }, 1000));
    EXPECT_TRUE(b->testAttribute(Qt::WA_TransparentForMouseEvents));
}
