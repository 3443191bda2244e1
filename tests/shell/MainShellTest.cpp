/*
 * Drives a complete shell in a window through taps, key and mouse events and service calls, and
 * reads the outcome from navigator depths, the top page's key, the current tab and widget
 * visibility. Each test builds its own ShellHarness. Pages pushed inside the shell raise the depth
 * of the nested navigator, while login goes on the root navigator, so the two depths tell where a
 * tap led. Animations are shortened unless a test asks for real timings, and checks that depend on
 * a finished slide come after settle() or waitUntil(). QPointer shows which tab pages a session
 * change destroyed.
 */
#include "MainShellTestSupport.h"

#include "core/Log.h"
#include "shell/BlurBarrier.h"
#include "shell/DesktopSideNav.h"
#include "shell/DesktopTopBar.h"
#include "shell/FilterPanelOverlay.h"
#include "shell/MainShellController.h"
#include "shell/MenuOpenForwarder.h"
#include "shell/MobileBottomNav.h"
#include "shell/MobileMenuPage.h"
#include "shell/RootTabShell.h"
#include "shell/ShellBackHandler.h"
#include "shell/UserDashboardMenu.h"
#include "ui/components/PlaceholderScreen.h"
#include "ui/foundation/NavigationTimings.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/ShellAnimationController.h"
#include "ui/foundation/Snackbar.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace shell;

namespace {

// Null for a page that is not a PlaceholderScreen. The tests use the result without a check, so
// they may pass only placeholder pages.
QScrollBar* scrollBarOf(QWidget* page) {
    auto* p = qobject_cast<PlaceholderScreen*>(page);
    return p ? p->scrollArea()->verticalScrollBar() : nullptr;
}

// Several widgets can carry the same name, and a hidden one may still be in the tree, so a plain
// findChild() could return the wrong one. Null means that none is on screen, which is how the exit
// test proves that its dialog has gone.
QWidget* findVisible(QWidget* root, const QString& name) {
    for (QWidget* w : root->findChildren<QWidget*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

}  // namespace

TEST(MainShell, StartsOnHomeWithOnlyTheHomePageBuilt) {
    ShellHarness h;
    EXPECT_EQ(h.nav().currentTab(), 2);
    EXPECT_EQ(h.topKey(), QStringLiteral("home"));
    // Tab pages are built on first visit, so only tab 2 is kept at the start.
    EXPECT_EQ(h.shell->rootTabShell()->keptTabs(), QList<int>{2});
    EXPECT_EQ(h.shell->rootTabShell()->page(2)->objectName(), QStringLiteral("tab-2"));
    EXPECT_TRUE(h.shell->isDesktopLayout());
    EXPECT_TRUE(h.shell->sideNav()->isVisible());
    EXPECT_FALSE(h.shell->bottomNav()->isVisible());
    // The side bar stands at the right edge: in a 1400 px window it starts at x = 1140 and takes
    // the full height of 800.
    EXPECT_EQ(h.shell->sideNav()->geometry(), QRect(1400 - 260, 0, 260, 800));
    savePicture(h.window.get(), QStringLiteral("shell-desktop"));
}

TEST(MainShell, TabSwitchSlidesByDirectionAndKeepsScrollPositions) {
    ShellHarness h;
    RootTabShell* tabs = h.shell->rootTabShell();
    // Set on the live controller and in the shared timings, so that the slides below last 400 ms
    // and can be caught while still running.
    tabs->switchController()->setDuration(400);
    mainShellTimings().tabSwitchMs = 400;

    QWidget* home = tabs->page(2);
    scrollBarOf(home)->setValue(420);
    h.service.switchRootTab(3);
    EXPECT_EQ(h.nav().slideDirection(), 1);
    EXPECT_EQ(tabs->leavingTab(), 2);
    ShellAnimationController* slide = tabs->switchController();
    ASSERT_TRUE(slide->isAnimating());
    slide->setValue(0.5);  // held at its middle frame, then let run on
    // Higher tab: the new page comes in from the right, the old one moves left.
    EXPECT_GT(tabs->page(3)->x(), 0);
    EXPECT_LT(home->x(), 0);
    // The old page moves out by at most a quarter of the width, for example 285 px when the tabs
    // are 1140 wide.
    EXPECT_GE(home->x(), -tabs->width() / 4);
    slide->forwardFrom(0.5);
    // leavingTab() has no value once the slide is over; the final positions and the hiding of the
    // old page can be checked from then on.
    ASSERT_TRUE(waitUntil([&] { return !tabs->leavingTab(); }, 5000));
    EXPECT_EQ(tabs->page(3)->x(), 0);
    EXPECT_FALSE(home->isVisible());
    EXPECT_EQ(h.topKey(), QStringLiteral("category"));

    scrollBarOf(tabs->page(3))->setValue(300);
    h.service.switchRootTab(2);
    EXPECT_EQ(h.nav().slideDirection(), -1);
    ASSERT_TRUE(slide->isAnimating());
    slide->setValue(0.5);
    EXPECT_LT(home->x(), 0);  // lower tab: in from the left
    EXPECT_GT(tabs->page(3)->x(), 0);
    slide->forwardFrom(0.5);
    ASSERT_TRUE(waitUntil([&] { return !tabs->leavingTab(); }, 5000));
    // The same widget as before the round trip: its scroll position of 420 survives because the
    // page was kept, not because it was restored into a new one.
    EXPECT_EQ(tabs->page(2), home);
    EXPECT_EQ(scrollBarOf(home)->value(), 420);
    h.service.switchRootTab(3);
    ASSERT_TRUE(waitUntil([&] { return !tabs->leavingTab(); }, 5000));
    EXPECT_EQ(scrollBarOf(tabs->page(3))->value(), 300);
}

TEST(MainShell, SessionChangeDropsKeptPagesAndRebuildsOnlyTheCurrent) {
    ShellHarness h;
    RootTabShell* tabs = h.shell->rootTabShell();
    h.service.switchRootTab(3);
    h.settle();
    ASSERT_EQ(tabs->keptTabs(), (QList<int>{2, 3}));
    // QPointer turns null when its widget is destroyed, so it tells a rebuilt page from a kept
    // one.
    QPointer<QWidget> oldHome = tabs->page(2);
    QPointer<QWidget> oldCategory = tabs->page(3);
    h.logIn();
    EXPECT_TRUE(oldHome.isNull());
    EXPECT_TRUE(oldCategory.isNull());
    // Tab 3 was current and is the only one rebuilt; home has no page until it is visited again.
    EXPECT_EQ(tabs->keptTabs(), QList<int>{3});
    EXPECT_TRUE(tabs->page(3)->isVisible());
    EXPECT_EQ(h.nav().pageDescriptor(QStringLiteral("home")), std::nullopt);  // unregistered with its page
}

TEST(MainShell, BackGoesThroughOverlaysPagesAndEndsAtTheExitDialog) {
    ShellHarness h;
    MainShellController* c = h.shell->shellController();
    DesktopTopBar* bar = h.shell->topBar();
    EXPECT_EQ(bar->backAreaIdentity(), QStringLiteral("desktop-back-empty"));

    tap(h.shell->sideNav()->itemByLabel(QStringLiteral("اخبار و بلاگ")));
    h.settle();
    EXPECT_EQ(h.nested()->depth(), 2);
    EXPECT_EQ(h.topKey(), QStringLiteral("news"));
    EXPECT_EQ(bar->backAreaIdentity(), QStringLiteral("desktop-back"));

    // Filter panel and dashboard open: Escape closes only the panel, then the dashboard.
    c->setFilterPanelOpen(true);
    c->toggleDashboard();
    h.settle();
    EXPECT_TRUE(h.shell->filterBarrier()->isVisible());
    QTest::keyClick(h.shell->nestedNavigator(), Qt::Key_Escape);
    EXPECT_FALSE(c->filterPanelOpen());
    EXPECT_TRUE(c->dashboardOpen());
    QTest::keyClick(h.shell->nestedNavigator(), Qt::Key_Escape);
    EXPECT_FALSE(c->dashboardOpen());
    EXPECT_EQ(h.nested()->depth(), 2);

    // The mouse's back button pops the page; the top bar's back button goes the same way.
    QTest::mouseClick(h.shell->nestedNavigator(), Qt::BackButton);
    h.settle();
    EXPECT_EQ(h.nested()->depth(), 1);
    EXPECT_EQ(h.topKey(), QStringLiteral("home"));
    h.settle();
    EXPECT_EQ(bar->backAreaIdentity(), QStringLiteral("desktop-back-empty"));

    // Nothing left: the exit dialog; "خیر" keeps everything, "بله" quits.
    tap(h.shell->sideNav()->itemByLabel(QStringLiteral("درباره ما")));
    h.settle();
    // Popping this page first matters: with the depth back at 1 and no overlay open, the next
    // Escape has nothing left to close and must ask about the exit.
    tap(h.window->findChild<QWidget*>(QStringLiteral("desktop-back-button")));
    h.settle();
    EXPECT_EQ(h.nested()->depth(), 1);
    QTest::keyClick(h.shell->nestedNavigator(), Qt::Key_Escape);
    h.settle();
    QWidget* dialog = findVisible(h.window.get(), QStringLiteral("exit-app-dialog"));
    ASSERT_NE(dialog, nullptr);
    savePicture(h.window.get(), QStringLiteral("shell-exit-dialog"));
    tap(dialog->findChild<QPushButton*>(QStringLiteral("dialog-no")));
    // The dialog needs time to close before the search below can find none visible.
    h.settle(150);
    EXPECT_EQ(h.quitRequests, 0);
    EXPECT_EQ(findVisible(h.window.get(), QStringLiteral("exit-app-dialog")), nullptr);

    h.shell->backHandler()->handleShellBack();
    h.settle();
    dialog = findVisible(h.window.get(), QStringLiteral("exit-app-dialog"));
    ASSERT_NE(dialog, nullptr);
    tap(dialog->findChild<QPushButton*>(QStringLiteral("dialog-yes")));
    ASSERT_TRUE(waitUntil([&] { return h.quitRequests == 1; }, 5000));
}

TEST(MainShell, DashboardEntryWaitsForTheClosingSlideWithRealTimings) {
    ShellHarness h(QSize(1400, 800), /*fast=*/false);
    h.shell->shellController()->toggleDashboard();
    // The menu has to stand fully open before the tap, or the closing slide would start part of
    // the way and take less than its full time.
    waitUntil([&] { return !h.shell->shellController()->dashboardController()->isAnimating(); }, 5000);
    UserDashboardMenu* menu = h.shell->dashboardMenu();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->selected(), QStringLiteral("خانه"));

    QElapsedTimer t;
    t.start();
    tap(menu->entry(QStringLiteral("تنظیمات دانلود")));
    EXPECT_FALSE(h.shell->shellController()->dashboardOpen());
    // The page comes once the menu has slid shut, not before: the time to its arrival is at least the slide's.
    EXPECT_EQ(h.nested()->depth(), 1);
    ASSERT_TRUE(waitUntil([&] { return h.nested()->depth() == 2; }, 5000));
    // The timer started before the tap, so it covers the whole closing slide of 300 ms, with 10 ms
    // allowed for timer precision.
    EXPECT_GE(t.elapsed(), 290);
    ASSERT_TRUE(waitUntil([&] { return h.topKey() == QStringLiteral("download_settings"); }, 5000));
    // The back area widens over 250 ms once the shell can go back.
    QElapsedTimer backTimer;
    backTimer.start();
    EXPECT_EQ(h.shell->topBar()->backAreaIdentity(), QStringLiteral("desktop-back"));
    // 62 px is the full width. The timer starts only after the waits above, when part of the 250
    // ms may already have passed, hence a lower bound of just 150.
    ASSERT_TRUE(waitUntil([&] { return h.shell->topBar()->backArea()->width() == 62; }, 5000));
    EXPECT_GE(backTimer.elapsed(), 150);

    // "داشبورد" only closes the menu.
    h.shell->shellController()->toggleDashboard();
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    tap(menu->entry(QStringLiteral("داشبورد")));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    EXPECT_FALSE(h.shell->shellController()->dashboardOpen());
    EXPECT_EQ(h.nested()->depth(), 2);
    // The root navigator has held a single route so far, so the rise to 2 below comes from the
    // login screen.
    EXPECT_EQ(h.root->depth(), 1);

    // The login screen fades in over 500 ms on the root navigator.
    resetSessionForTests();
    tap(h.shell->sideNav()->itemByLabel(QStringLiteral("پروفایل")));
    ASSERT_TRUE(waitUntil([&] { return h.root->depth() == 2; }, 5000));
    EXPECT_EQ(h.root->topRoute()->forwardDurationMs(), 500);
}

TEST(MainShell, EveryDashboardAndSideNavEntryOpensItsPage) {
    ShellHarness h;
    h.logIn();  // without a session the account's entries ask for a login first
    struct Entry {
        const char* label;
        const char* key;
    };
    const Entry dashboard[] = {
        {"ویرایش اطلاعات", "edit_information"},
        {"تنظیمات اعلانات", "notification_settings"},
        {"تنظیمات پخش کننده", "player_settings"},
        {"اشتراک", "subscription"},
        {"لیست تماشا", "watchlist"},
        {"لیست پخش من", "playlists"},
        {"لیست دنبال شده ها", "following_list"},
        {"نظرات من", "my_comments"},
        {"درخواست های من", "my_requests"},
    };
    for (const Entry& e : dashboard) {
        SCOPED_TRACE(e.label);
        // Tapping an entry closes the menu, so each round has to open it again.
        h.shell->shellController()->toggleDashboard();
        h.settle(40);
        tap(h.shell->dashboardMenu()->entry(QString::fromUtf8(e.label)));
        ASSERT_TRUE(waitUntil([&] { return h.topKey() == QString::fromUtf8(e.key); }, 5000));
        h.settle();
        // The entry of the page shown stays marked, also where the page's title differs from it.
        EXPECT_EQ(h.shell->dashboardMenu()->selected(), QString::fromUtf8(e.label));
        // Popping brings back home and its own mark, so every round starts from the same state.
        h.service.popPage();
        h.settle();
        EXPECT_EQ(h.shell->dashboardMenu()->selected(), QStringLiteral("خانه"));
    }
    DesktopSideNav* side = h.shell->sideNav();
    side->toggleSections();
    h.settle();
    const Entry sideEntries[] = {
        {"اخبار و بلاگ", "news"},          {"باکس آفیس", "box_office"},         {"دستیار هوشمند AI", "ai_chat"},
        {"سوالات پر تکرار", "faq"},        {"قوانین و مقررات", "rules"},        {"درباره ما", "about_us"},
        {"250 فیلم برتر", "ranked_movie"}, {"250 سریال برتر", "ranked_series"}, {"بازیگران", "actors"},
        {"کارگردانان", "directors"},
    };
    for (const Entry& e : sideEntries) {
        SCOPED_TRACE(e.label);
        tap(side->itemByLabel(QString::fromUtf8(e.label)));
        ASSERT_TRUE(waitUntil([&] { return h.topKey() == QString::fromUtf8(e.key); }, 5000));
        h.service.popPage();
        h.settle();
    }
    EXPECT_EQ(side->itemByLabel(QStringLiteral("دسته بندی ها")), nullptr);  // mobile menu only
}

TEST(MainShell, LogoutLandsOnHomeWithFreshTabs) {
    ShellHarness h;
    h.logIn();
    tap(h.shell->sideNav()->itemByLabel(QStringLiteral("پروفایل")));
    h.settle();
    ASSERT_EQ(h.nav().currentTab(), 4);
    EXPECT_TRUE(h.shell->topBar()->userMenuButton()->isVisible());
    EXPECT_FALSE(h.shell->topBar()->bellButton()->isVisible());
    RootTabShell* tabs = h.shell->rootTabShell();
    QPointer<QWidget> oldProfile = tabs->page(4);
    QPointer<QWidget> oldHome = tabs->page(2);

    h.shell->shellController()->toggleDashboard();
    h.settle(40);
    tap(h.shell->dashboardMenu()->entry(QStringLiteral("خروج")));
    h.settle();
    QWidget* dialog = findVisible(h.window.get(), QStringLiteral("logout-dialog"));
    ASSERT_NE(dialog, nullptr);
    savePicture(h.window.get(), QStringLiteral("shell-logout-dialog"));
    tap(dialog->findChild<QPushButton*>(QStringLiteral("dialog-yes")));
    ASSERT_TRUE(waitUntil([&] { return h.nav().currentTab() == 2; }, 5000));
    h.settle();
    EXPECT_FALSE(hasSessionToken());
    // Logout must clear the token both in memory and in the credential store, or a later start
    // could bring the session back.
    EXPECT_EQ(h.store->stored(kSessionTokenKey), std::nullopt);
    // One invalidation for a successful logout; the two tests with a refusing store expect 0.
    EXPECT_EQ(h.watchlistInvalidations(), 1);
    // Home was not the current tab, yet its page goes too, since both were built for the old
    // session.
    EXPECT_TRUE(oldProfile.isNull());
    EXPECT_TRUE(oldHome.isNull());
    // The profile page was built anew for the new session, then home on the switch.
    EXPECT_TRUE(tabs->keptTabs().contains(2));
    EXPECT_TRUE(tabs->page(2)->isVisible());
    EXPECT_EQ(h.topKey(), QStringLiteral("home"));
    EXPECT_FALSE(h.shell->topBar()->userMenuButton()->isVisible());
}

TEST(MainShell, FailedLogoutIsReportedAndTheUserStaysLoggedIn) {
    ShellHarness h;
    h.logIn();
    h.service.switchRootTab(4);
    h.settle();
    QPointer<QWidget> profile = h.shell->rootTabShell()->page(4);
    // From here on the store refuses the removal and also the write that would put the token back.
    h.store->setMode(MemoryCredentialStore::Mode::failing);
    // The harness runs animations fast; the error snackbar must still be up when looked at.
    NavigationTimings lasting = navigationTimings();
    // 1,000,000 ms is nearly 17 minutes, far longer than the waits in this test.
    lasting.snackDurationMs = 1000000;
    ScopedNavigationTimings keepSnack(lasting);
    QStringList lines;
    // The sink holds a reference to lines, so it has to be unset before lines goes out of scope.
    setLogSink([&](const QString& l) { lines << l; });
    QFuture<void> f = h.shell->performLogout();
    // The future finishes even though the logout failed; the failure shows in the log and the
    // snackbar.
    ASSERT_TRUE(waitForFuture(f));
    setLogSink(nullptr);
    EXPECT_TRUE(lines.join('|').contains(QStringLiteral("Logout failed"))) << lines.join('|').toStdString();
    // The keyring refuses the restore as well: said in the log, without the token.
    EXPECT_TRUE(lines.join('|').contains(QStringLiteral("SESSION RESTORE FAILED"))) << lines.join('|').toStdString();
    EXPECT_FALSE(lines.join('|').contains(QStringLiteral("token-1")));
    h.settle();
    EXPECT_TRUE(hasSessionToken());
    EXPECT_EQ(sessionToken(), QStringLiteral("token-1"));
    EXPECT_EQ(h.nav().currentTab(), 4);
    EXPECT_EQ(h.watchlistInvalidations(), 0);
    SnackbarHost* snacks = SnackbarHost::of(h.shell);
    ASSERT_NE(snacks, nullptr);
    EXPECT_TRUE(snacks->currentText().startsWith(QStringLiteral("خطا")));
}

// A keyring that refuses only the removal: the token is put back without a
// session change, so the kept tab pages stay and nothing is rebuilt.
TEST(MainShell, RefusedLogoutKeepsTheSessionAndItsPages) {
    ShellHarness h;
    h.logIn();
    h.service.switchRootTab(4);
    h.settle();
    QPointer<QWidget> profile = h.shell->rootTabShell()->page(4);
    ASSERT_FALSE(profile.isNull());
    // An equal revision afterwards shows that no session change took place; a change would have
    // dropped the kept pages.
    const int revision = sessionRevision();
    // Removals alone fail, so the write that puts the token back can succeed, unlike in the
    // failing mode above.
    h.store->setFailRemovals(true);
    QFuture<void> f = h.shell->performLogout();
    ASSERT_TRUE(waitForFuture(f));
    h.settle();
    EXPECT_EQ(sessionRevision(), revision);
    EXPECT_EQ(sessionToken(), QStringLiteral("token-1"));
    EXPECT_EQ(h.store->stored(kSessionTokenKey), QStringLiteral("token-1"));
    EXPECT_FALSE(profile.isNull());
    EXPECT_EQ(h.nav().currentTab(), 4);
    EXPECT_EQ(h.watchlistInvalidations(), 0);
}

TEST(MainShell, ProfileTabWithoutSessionOpensLoginOnTheRootNavigator) {
    ShellHarness h;
    DesktopSideNav* side = h.shell->sideNav();
    EXPECT_EQ(side->tabOrder(), (QList<int>{2, 3, 1, 4}));
    EXPECT_EQ(side->highlightedTab(), 2);
    tap(side->itemByLabel(QStringLiteral("پروفایل")));
    h.settle();
    ASSERT_EQ(h.root->depth(), 2);
    EXPECT_EQ(h.root->topRoute()->page()->objectName(), QStringLiteral("placeholder-login"));
    EXPECT_EQ(h.root->topRoute()->forwardDurationMs(), 20);
    // Stays set while login is open, which keeps a second tap from stacking another login: the
    // depth is still 2 after it.
    EXPECT_TRUE(side->navHandler()->profileTapBusy());
    tap(side->itemByLabel(QStringLiteral("پروفایل")));  // ignored while busy
    h.settle();
    EXPECT_EQ(h.root->depth(), 2);
    tap(h.root->topRoute()->page()->findChild<QPushButton*>(QStringLiteral("login-back")));
    // Both conditions are needed: the flag may clear later than the route leaves, and a tap on the
    // profile item is ignored until it does.
    ASSERT_TRUE(waitUntil([&] { return h.root->depth() == 1 && !side->navHandler()->profileTapBusy(); }, 5000));
    EXPECT_EQ(h.nav().currentTab(), 2);
    EXPECT_EQ(side->highlightedTab(), 2);

    // A pushed page: nothing highlighted; a tab tap pops back and highlights.
    tap(side->itemByLabel(QStringLiteral("باکس آفیس")));
    h.settle();
    // -1 stands for no tab, since a pushed page covers them.
    EXPECT_EQ(side->highlightedTab(), -1);
    tap(side->itemByLabel(QStringLiteral("دسته‌بندی")));
    h.settle();
    EXPECT_EQ(h.nested()->depth(), 1);
    EXPECT_EQ(side->highlightedTab(), 3);
}

TEST(MainShell, FilterPanelIsFreshOnEveryOpeningAndApplyOpensResults) {
    ShellHarness h;
    MainShellController* c = h.shell->shellController();
    // Opened as well, so that the end of the test can show that applying the filter closes the
    // search too.
    c->setSearchOpen(true);
    c->setFilterPanelOpen(true);
    h.settle();
    QPointer<QWidget> first = h.shell->filterPanel()->panel();
    ASSERT_FALSE(first.isNull());
    // Margins of 20 px on both sides of the 1140 px beside the side bar, 120 above and 150 below:
    // x 20, y 120, 1100 wide and 530 high.
    EXPECT_EQ(h.shell->filterPanel()->geometry(), QRect(20, 120, 1140 - 40, 800 - 120 - 150));
    EXPECT_FALSE(h.shell->filterBarrier()->snapshot().isNull());
    // A tap on the barrier dismisses the panel, and the panel's widget must be gone by the time
    // tap() returns.
    tap(h.shell->filterBarrier());
    EXPECT_FALSE(c->filterPanelOpen());
    EXPECT_TRUE(first.isNull());
    c->setFilterPanelOpen(true);
    h.settle();
    // The first panel was destroyed, so this has to be a newly built one.
    QWidget* second = h.shell->filterPanel()->panel();
    ASSERT_NE(second, nullptr);
    tap(second->findChild<QPushButton*>(QStringLiteral("filter-apply")));
    h.settle();
    EXPECT_FALSE(c->filterPanelOpen());
    EXPECT_FALSE(c->searchOpen());
    EXPECT_EQ(h.topKey(), QStringLiteral("search_results_all"));
}
