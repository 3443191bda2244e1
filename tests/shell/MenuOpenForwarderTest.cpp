/*
 * Checks how MenuOpenForwarder turns taps on the bottom bar into menu, scroll, tab and login
 * requests. It works on a real MainShellController, while FakeNav supplies the navigation
 * callbacks, records what they were asked for and keeps the login route open until a test closes
 * it. Index 0 toggles the menu, 4 needs a session, and the other tabs scroll when already shown or
 * switch otherwise. Profile taps go through futures, so their tests wait for the future that
 * onNavTabTap() returns before they check the result.
 */
#include "shell/MenuOpenForwarder.h"
#include "core/Log.h"
#include "shell/MainShellController.h"
#include "shell/MainShellTimings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <QPromise>

using namespace shell;

namespace {

// Gives a future that is already finished. The promise has to finish before it leaves scope,
// because a QPromise destroyed unfinished cancels its future.
QFuture<void> doneVoid() {
    QPromise<void> p;
    p.start();
    p.finish();
    return p.future();
}

// A navigation stand-in recording what the bar asked for.
struct FakeNav {
    int currentTab = 2;
    bool rootPageOnTop = true;
    bool loggedIn = false;
    bool loginOnClose = false;
    bool menuOpenMirror = false;
    int scrolls = 0;
    QList<int> switches;
    int logins = 0;
    std::shared_ptr<QPromise<void>> loginRoute;
    bool failSwitch = false;

    // The callbacks capture this, so the FakeNav has to outlive the forwarder that receives them
    // and must not be moved meanwhile.
    NavTabActions actions() {
        NavTabActions a;
        a.setMenuOpen = [this](bool open) { menuOpenMirror = open; };
        a.isCurrentTab = [this](int i) { return i == currentTab && rootPageOnTop; };
        a.scrollCurrentPageToTop = [this] { ++scrolls; };
        a.switchRootTab = [this](int i) -> QFuture<void> {
            // Throws straight from the call instead of returning a failed future, and before
            // anything is recorded, so switches and currentTab stay as they were.
            if (failSwitch) throw std::runtime_error("switch broke");
            switches << i;
            currentTab = i;
            rootPageOnTop = true;
            return doneVoid();
        };
        a.isLoggedIn = [this] { return QtFuture::makeReadyFuture(loggedIn); };
        a.pushLoginScreen = [this] {
            ++logins;
            // Each push gets a new promise, left unfinished so that the profile tap stays pending
            // until closeLogin().
            loginRoute = std::make_shared<QPromise<void>>();
            loginRoute->start();
            return loginRoute->future();
        };
        return a;
    }
    void closeLogin() {
        // Set before finish(), since code waiting on the route may run at once and ask isLoggedIn.
        // A login must have been pushed first, or loginRoute is null.
        if (loginOnClose) loggedIn = true;
        loginRoute->finish();
    }
};

struct ForwarderFixture : ::testing::Test {
    MainShellTimings fast = [] {
        MainShellTimings t;
        t.menuSlideMs = 10;
        return t;
    }();
    // Member order matters: the 10 ms slide is in force before the shell controller is built, and
    // shell and nav exist before the forwarder that points to them.
    ScopedMainShellTimings scoped{fast};
    MainShellController shell;
    FakeNav nav;
    MenuOpenForwarder forwarder{&shell, nav.actions()};
};

}  // namespace

TEST_F(ForwarderFixture, TapOnShownTabScrollsAndOtherTabSwitches) {
    forwarder.onNavTabTap(2);
    EXPECT_EQ(nav.scrolls, 1);
    EXPECT_TRUE(nav.switches.isEmpty());
    // A pushed page on top of the same tab: pop back instead of scrolling.
    nav.rootPageOnTop = false;
    // The current tab is still 2, but isCurrentTab(2) is now false, so the tap asks for a switch
    // to 2, which also puts the root page back on top.
    forwarder.onNavTabTap(2);
    EXPECT_EQ(nav.switches, QList<int>{2});
    forwarder.onNavTabTap(3);
    EXPECT_EQ(nav.switches, (QList<int>{2, 3}));
    EXPECT_EQ(nav.scrolls, 1);
}

TEST_F(ForwarderFixture, MenuItemTogglesAndMirrorsTheFlag) {
    // Opened first so that the menu tap has a dashboard to close.
    shell.toggleDashboard();
    forwarder.onNavTabTap(0);
    EXPECT_TRUE(shell.mobileMenuOpen());
    EXPECT_FALSE(shell.dashboardOpen());
    EXPECT_TRUE(forwarder.menuOpen());
    EXPECT_TRUE(nav.menuOpenMirror);
    forwarder.onNavTabTap(0);
    EXPECT_FALSE(shell.mobileMenuOpen());
    EXPECT_FALSE(nav.menuOpenMirror);
    // A tab tap with the menu open closes it, then switches.
    forwarder.onNavTabTap(0);
    forwarder.onNavTabTap(1);
    EXPECT_FALSE(shell.mobileMenuOpen());
    EXPECT_EQ(nav.switches, QList<int>{1});
}

TEST_F(ForwarderFixture, ProfileWithoutSessionOpensLoginAndBusyGuardsOtherTaps) {
    QFuture<void> tap = forwarder.onNavTabTap(4);
    ASSERT_TRUE(waitUntil([&] { return nav.logins == 1; }, 2000));
    EXPECT_TRUE(forwarder.profileTapBusy());
    // While the login screen is open: profile and other tabs do nothing, but
    // still close panels; the menu item keeps working.
    forwarder.onNavTabTap(4);
    forwarder.onNavTabTap(3);
    EXPECT_EQ(nav.logins, 1);
    EXPECT_TRUE(nav.switches.isEmpty());
    forwarder.onNavTabTap(0);
    EXPECT_TRUE(shell.mobileMenuOpen());
    forwarder.onNavTabTap(1);
    EXPECT_FALSE(shell.mobileMenuOpen());
    EXPECT_TRUE(nav.switches.isEmpty());

    nav.closeLogin();  // left without logging in
    ASSERT_TRUE(waitForFuture(tap, 2000));
    EXPECT_FALSE(forwarder.profileTapBusy());
    EXPECT_TRUE(nav.switches.isEmpty());
    EXPECT_EQ(nav.currentTab, 2);

    nav.loginOnClose = true;
    tap = forwarder.onNavTabTap(4);
    ASSERT_TRUE(waitUntil([&] { return nav.logins == 2; }, 2000));
    nav.closeLogin();
    ASSERT_TRUE(waitForFuture(tap, 2000));
    EXPECT_EQ(nav.switches, QList<int>{4});
    EXPECT_FALSE(forwarder.profileTapBusy());
}

TEST_F(ForwarderFixture, ProfileWithSessionSwitchesAndFailureIsLoggedAndClearsBusy) {
    nav.loggedIn = true;
    QFuture<void> tap = forwarder.onNavTabTap(4);
    ASSERT_TRUE(waitForFuture(tap, 2000));
    EXPECT_EQ(nav.switches, QList<int>{4});
    // Already shown: scroll to top.
    forwarder.onNavTabTap(4);
    EXPECT_EQ(nav.scrolls, 1);

    QStringList lines;
    setLogSink([&](const QString& l) { lines << l; });
    // After the first tap the current tab is 4, and another tap there would only scroll; going
    // back to 2 makes the tap reach the failing switch.
    nav.currentTab = 2;
    nav.failSwitch = true;
    tap = forwarder.onNavTabTap(4);
    ASSERT_TRUE(waitForFuture(tap, 2000));
    setLogSink(nullptr);
    EXPECT_FALSE(forwarder.profileTapBusy());
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), QStringLiteral("NavController: profile tap failed: switch broke"));
}
