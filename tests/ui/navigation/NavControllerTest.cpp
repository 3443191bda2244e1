/*
 * Drives a NavController directly, without a navigator, and checks the state it derives from
 * registered pages, scroll positions, the selected tab and the menu. Pages are registered with a
 * ScrollController under a key; the current key decides which title and scroll flags are reported.
 * Changes are announced through the changed signal, and some of them are posted until a frame is
 * over, so those tests run the event loop before they look. Each test builds its own controller,
 * so no state passes between them.
 */
#include "ui/navigation/NavController.h"
#include "support/TestSupport.h"
#include "support/WaitsForPosted.h"
#include "ui/foundation/FrameScheduler.h"
#include "ui/foundation/NavigationTimings.h"
#include "ui/navigation/PageDescriptor.h"
#include "ui/navigation/ScrollController.h"

#include <gtest/gtest.h>
#include <QScrollBar>
#include <QSignalSpy>

namespace {
PageDescriptor page(const char* key) {
    return PageDescriptor{QString::fromLatin1(key), QStringLiteral("t"), false, {}};
}
}  // namespace

TEST(NavControllerTest, StartValues) {
    NavController nav;
    EXPECT_TRUE(nav.currentPageKey().isEmpty());
    EXPECT_EQ(nav.currentTab(), 2);
    EXPECT_EQ(nav.shownTab(), 2);
    EXPECT_EQ(nav.slideDirection(), 1);
    EXPECT_FALSE(nav.menuOpen());
    EXPECT_FALSE(nav.scrolledPast50());
    EXPECT_FALSE(nav.showScrollToTop());
    EXPECT_EQ(nav.currentTabPageKey(), QStringLiteral("home"));
    EXPECT_EQ(nav.currentPageTitle(), QString::fromUtf8("خانه"));
    EXPECT_EQ(nav.currentScrollController(), nullptr);
}

// Both limits are strict: 50 and 300 leave their flag off, 50.5 and 300.5 turn it on. The button
// also needs an extent above 300, so offset 5000 with extent 301 counts as 301 and shows it, while
// offset 1000 with extent 300 does not.
TEST(NavControllerTest, ScrollFlagThresholds) {
    struct Case {
        double offset;
        double extent;
        bool past50;
        bool toTop;
    };
    const Case cases[] = {
        {0, 1000, false, false},
        {50, 1000, false, false},
        {50.5, 1000, true, false},
        {300, 1000, true, false},
        {300.5, 1000, true, true},
        {900, 1000, true, true},
        // Content only 300 taller than the viewport never shows the button.
        {1000, 300, true, false},
        {300.5, 300, true, false},
        // Offsets beyond the extent are clamped to it.
        {5000, 301, true, true},
        {-20, 1000, false, false},
    };
    for (const auto& c : cases) {
        // A new pair for each row keeps a flag set by one row from leaking into the next.
        NavController nav;
        ScrollController sc;
        nav.registerPage(page("p"), &sc);
        sc.setPosition(c.offset, c.extent);
        EXPECT_EQ(nav.scrolledPast50(), c.past50) << c.offset << " / " << c.extent;
        EXPECT_EQ(nav.showScrollToTop(), c.toTop) << c.offset << " / " << c.extent;
    }
}

TEST(NavControllerTest, DetachedControllerAndScrollBarDrivenFlags) {
    NavController nav;
    ScrollController sc;
    nav.registerPage(page("p"), &sc);
    EXPECT_FALSE(nav.scrolledPast50());

    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 2000);
    sc.attach(&bar);
    // The spy starts after the attach, so its counts cover just the bar movements below. A
    // notification is expected per flag change, not per scroll step: 40 gives none, 51 the first,
    // 301 the second, and 302 adds nothing.
    QSignalSpy spy(&nav, &NavController::changed);
    bar.setValue(40);
    EXPECT_FALSE(nav.scrolledPast50());
    EXPECT_EQ(spy.count(), 0);  // no flag changed, no notification
    bar.setValue(51);
    EXPECT_TRUE(nav.scrolledPast50());
    EXPECT_EQ(spy.count(), 1);
    bar.setValue(301);
    EXPECT_TRUE(nav.showScrollToTop());
    EXPECT_EQ(spy.count(), 2);
    bar.setValue(302);
    EXPECT_EQ(spy.count(), 2);
    // The bar still stands at 302, but a controller without a bar no longer reports that position,
    // so both flags drop.
    sc.detach();
    EXPECT_FALSE(nav.scrolledPast50());
    EXPECT_FALSE(nav.showScrollToTop());
}

// The direction comes from comparing the new tab with the one before: a higher number slides with
// 1, a lower one with -1. An equal number leaves the last direction in place.
TEST(NavControllerTest, SelectTabDirectionAndNotification) {
    NavController nav;
    QSignalSpy spy(&nav, &NavController::changed);
    nav.selectTab(3);  // 2 -> 3
    EXPECT_EQ(nav.slideDirection(), 1);
    EXPECT_EQ(nav.currentTab(), 3);
    nav.selectTab(4);
    nav.selectTab(1);  // 4 -> 1
    EXPECT_EQ(nav.slideDirection(), -1);
    const int before = spy.count();
    nav.selectTab(1);  // same tab: direction kept, still notifies
    EXPECT_EQ(nav.slideDirection(), -1);
    EXPECT_EQ(spy.count(), before + 1);
    // Numbers outside 1 to 4 are ignored entirely: the tab stays at 1 and, as the count after the
    // loop shows, nothing is announced.
    for (int bad : {0, 5, -1}) {
        nav.selectTab(bad);
        EXPECT_EQ(nav.currentTab(), 1);
    }
    EXPECT_EQ(spy.count(), before + 1);
}

// shownTabIndex() works out the answer on the spot, while shownTab() is a kept value that has to
// be refreshed. A page that belongs to no tab gives -1, an open menu gives 0, and a tab page gives
// its tab number.
TEST(NavControllerTest, ShownTabFollowsPageAndMenu) {
    NavController nav;
    ScrollController home, detail;
    // No descriptor for the current key: the current tab.
    EXPECT_EQ(nav.shownTabIndex(), 2);
    nav.registerPage(pages::home(), &home);
    EXPECT_EQ(nav.currentPageKey(), QStringLiteral("home"));
    EXPECT_EQ(nav.shownTabIndex(), 2);
    nav.registerPage(pages::titleDetail(5, QString(), QString()), &detail);
    nav.selectPageKey(QStringLiteral("detail_5"));
    // Selecting a key leaves the kept value to a later refresh, so the test asks for one now
    // instead of running the event loop.
    nav.refreshShownTab(true);
    EXPECT_EQ(nav.shownTab(), -1);
    EXPECT_EQ(nav.currentPageTitle(), QString::fromUtf8("جزییات"));

    nav.setMenuOpen(true);
    EXPECT_EQ(nav.shownTab(), 0);  // at once
    // Closing the menu returns to the value of the page underneath, which is still the detail
    // page, and not to the current tab 2.
    nav.setMenuOpen(false);
    EXPECT_EQ(nav.shownTab(), -1);

    nav.selectPageKey(QStringLiteral("home"));
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());  // the refresh runs after the frame
    EXPECT_EQ(nav.shownTab(), 2);
    EXPECT_TRUE(nav.isCurrentTab(2));
    EXPECT_FALSE(nav.isCurrentTab(3));
}

TEST(NavControllerTest, StartOnTabSetsWithoutNotifying) {
    NavController nav;
    QSignalSpy spy(&nav, &NavController::changed);
    nav.startOnTab(4);
    EXPECT_EQ(nav.currentTab(), 4);
    EXPECT_EQ(nav.shownTab(), 4);
    // A number out of range leaves the earlier start tab in force.
    nav.startOnTab(9);
    EXPECT_EQ(nav.currentTab(), 4);
    EXPECT_EQ(spy.count(), 0);
}

// Entries with the same key stack up: the latest one answers for the key, and the one it covered
// is kept for when the latest goes.
TEST(NavControllerTest, LaterScreenWithSameKeyTakesOverAndEarlierComesBack) {
    NavController nav;
    ScrollController home, first, second;
    nav.registerPage(pages::home(), &home);
    nav.registerPage(pages::titleDetail(7, QStringLiteral("A"), {}), &first);
    nav.selectPageKey(QStringLiteral("detail_7"));
    first.setPosition(400, 1000);
    EXPECT_TRUE(nav.showScrollToTop());

    nav.registerPage(pages::titleDetail(7, QStringLiteral("B"), {}), &second);
    EXPECT_EQ(nav.scrollController(QStringLiteral("detail_7")), &second);
    EXPECT_EQ(nav.currentPageTitle(), QStringLiteral("B"));
    EXPECT_FALSE(nav.showScrollToTop());  // the new screen is at its top
    first.setPosition(10, 1000);  // the covered one no longer counts
    EXPECT_FALSE(nav.scrolledPast50());
    // Moved while covered, so the flag expected after the removal has to be read afresh from this
    // controller; the last value it had when it was listened to was 10.
    first.setPosition(400, 1000);

    // The later one goes first: the earlier entry is back, with its scroll state.
    nav.unregisterPage(QStringLiteral("detail_7"), &second);
    EXPECT_EQ(nav.scrollController(QStringLiteral("detail_7")), &first);
    EXPECT_EQ(nav.currentPageTitle(), QStringLiteral("A"));
    EXPECT_EQ(nav.currentPageKey(), QStringLiteral("detail_7"));
    EXPECT_TRUE(nav.showScrollToTop());
    second.setPosition(0, 0);  // no longer listened to
    EXPECT_TRUE(nav.showScrollToTop());

    // With the last entry for the key gone, the current key falls back to the page of the current
    // tab, whose controller is at its top.
    nav.unregisterPage(QStringLiteral("detail_7"), &first);
    EXPECT_FALSE(nav.pageDescriptor(QStringLiteral("detail_7")).has_value());
    EXPECT_EQ(nav.currentPageKey(), QStringLiteral("home"));
    EXPECT_FALSE(nav.showScrollToTop());
}

TEST(NavControllerTest, EarlierScreenWithSameKeyGoingFirstLeavesTheLaterEntry) {
    NavController nav;
    ScrollController first, second;
    nav.registerPage(page("k"), &first);
    nav.registerPage(page("k"), &second);
    // The key alone would not tell the two entries apart; the controller passed along says which
    // one leaves. Removing by key only would take the later screen's entry here.
    nav.unregisterPage(QStringLiteral("k"), &first);
    EXPECT_EQ(nav.scrollController(QStringLiteral("k")), &second);
    EXPECT_EQ(nav.currentPageKey(), QStringLiteral("k"));
    second.setPosition(60, 1000);
    EXPECT_TRUE(nav.scrolledPast50());
}

TEST(NavControllerTest, UnregisteringTheCurrentPageFallsBackToTheTabPage) {
    NavController nav;
    ScrollController home, other;
    nav.registerPage(pages::home(), &home);
    nav.registerPage(page("news"), &other);
    nav.selectPageKey(QStringLiteral("news"));
    nav.unregisterPage(QStringLiteral("news"), &other);
    EXPECT_EQ(nav.currentPageKey(), QStringLiteral("home"));
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_EQ(nav.shownTab(), 2);
}

TEST(NavControllerTest, NotificationsInsideAFrameAreDeferredAndDroppedWithoutListeners) {
    NavController nav;
    int heard = 0;
    auto conn = QObject::connect(&nav, &NavController::changed, [&] { ++heard; });
    {
        // While this scope lives the code counts as being inside a frame, so the notification is
        // posted and the listener hears nothing yet.
        frames::FrameScope frame;
        nav.notifyAfterFrame();
        EXPECT_EQ(heard, 0);
    }
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_EQ(heard, 1);
    nav.notifyAfterFrame();  // idle: now
    EXPECT_EQ(heard, 2);
    {
        frames::FrameScope frame;
        nav.notifyAfterFrame();
    }
    // Disconnecting before the posted work is delivered is the point of this part: the
    // notification was requested while someone listened, yet the count stays at 2.
    QObject::disconnect(conn);
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_EQ(heard, 2);
}

TEST(NavControllerTest, ScrollCurrentPageToTopTakes200Milliseconds) {
    ASSERT_EQ(navigationTimings().scrollToTopMs, 200);
    ASSERT_EQ(navigationTimings().playbackScale, 1.0);
    NavController nav;
    ScrollController sc;
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 3000);
    bar.setValue(2000);
    sc.attach(&bar);
    nav.registerPage(page("p"), &sc);
    QElapsedTimer clock;
    clock.start();
    nav.scrollCurrentPageToTop();
    // A frame between the ends: it scrolls rather than jumps.
    EXPECT_TRUE(waitUntil([&] { return bar.value() > 0 && bar.value() < 2000; }, 5000)) << bar.value();
    ASSERT_TRUE(waitUntil([&] { return bar.value() == 0; }, 5000));
    // The bound is 50 ms below the nominal 200, leaving room for timer granularity while still
    // ruling out a jump.
    EXPECT_GE(clock.elapsed(), 150);
    EXPECT_FALSE(nav.scrolledPast50());

    // A given duration, shortened playback.
    ScopedNavigationTimings fast([] {
        NavigationTimings t;
        t.playbackScale = 0.01;
        return t;
    }());
    bar.setValue(1000);
    nav.scrollCurrentPageToTop(500);
    EXPECT_TRUE(waitUntil([&] { return bar.value() == 0; }, 5000));
}
