/*
 * Checks the shell's state controller, the label lookup of its menus and the order in which back
 * requests take things down. The controller tests that need quick slides shorten them with scoped
 * timings and wait on animation values; one test measures the default length instead. The back
 * tests join a real controller to a handler whose hooks are lambdas, so pops, exit questions and
 * quits show up as counters. An exit question stays open until the test completes its promise,
 * which lets the state in between be checked.
 */
#include "shell/MainShellController.h"
#include "shell/MainShellMenuActions.h"
#include "shell/MainShellTimings.h"
#include "shell/ShellBackHandler.h"
#include "support/TestSupport.h"
#include "support/WaitsForPosted.h"
#include "ui/foundation/ShellAnimationController.h"

#include <gtest/gtest.h>
#include <memory>
#include <QPromise>
#include <QSignalSpy>

using namespace shell;

namespace {

MainShellTimings fastTimings() {
    MainShellTimings t;
    t.menuSlideMs = 20;
    t.dashboardActionMs = 20;
    t.tabSwitchMs = 20;
    t.backAreaMs = 20;
    t.loginFadeMs = 20;
    return t;
}

}  // namespace

TEST(MainShellController, MobileMenuAndDashboardExcludeEachOther) {
    ScopedMainShellTimings fast(fastTimings());
    MainShellController c;
    c.toggleDashboard();
    EXPECT_TRUE(c.dashboardOpen());
    c.toggleMobileMenu();
    EXPECT_TRUE(c.mobileMenuOpen());
    EXPECT_FALSE(c.dashboardOpen());
    c.toggleDashboard();
    EXPECT_TRUE(c.dashboardOpen());
    EXPECT_FALSE(c.mobileMenuOpen());
    c.toggleDashboard();
    EXPECT_FALSE(c.dashboardOpen());
    EXPECT_FALSE(c.mobileMenuOpen());
}

TEST(MainShellController, SlidesRunInAndOutAndCloseMenusClosesBoth) {
    ScopedMainShellTimings fast(fastTimings());
    MainShellController c;
    EXPECT_DOUBLE_EQ(c.mobileMenuSlideOffset(), 1.5);
    c.toggleMobileMenu();
    ASSERT_TRUE(waitUntil([&] { return c.mobileMenuSlideOffset() == 0.0; }, 5000));
    // Attached only after the slide in has ended, so nothing earlier than closeMenus() is counted.
    // The count is read straight after the call, so changed has to be emitted synchronously.
    QSignalSpy spy(&c, &MainShellController::changed);
    c.closeMenus();
    EXPECT_FALSE(c.mobileMenuOpen());
    EXPECT_GE(spy.count(), 1);
    ASSERT_TRUE(waitUntil([&] { return c.mobileMenuSlideOffset() == 1.5; }, 5000));
    // A reverse half-way through starts from where the panel stands.
    c.dashboardController()->setDuration(400);
    c.toggleDashboard();
    // Reversed once it has really started (a busy machine may not advance it in a fixed wait).
    ASSERT_TRUE(waitUntil([&] { return c.dashboardController()->value() > 0.05; }, 5000));
    c.toggleDashboard();
    // Read right after the reversal, before another wait: a restart from either end would give
    // exactly 1 or 0 and fail the bounds.
    const double mid = c.dashboardController()->value();
    EXPECT_GT(mid, 0.0);
    EXPECT_LT(mid, 1.0);
    ASSERT_TRUE(waitUntil([&] { return c.dashboardController()->value() == 0.0; }, 5000));
}

TEST(MainShellController, RealSlideTakesThreeHundredMilliseconds) {
    MainShellController c;  // default (real) timings
    EXPECT_EQ(c.mobileMenuController()->duration(), 300);
    QElapsedTimer t;
    t.start();
    c.toggleDashboard();
    ASSERT_TRUE(waitUntil([&] { return c.dashboardController()->value() == 1.0; }, 5000));
    // The bound is 20 ms under the nominal 300 to allow for coarse timer ticks.
    EXPECT_GE(t.elapsed(), 280);
}

TEST(MenuActions, LabelsMapToActions) {
    EXPECT_EQ(menuActionFor(QStringLiteral("داشبورد")), MenuAction::dashboard);
    EXPECT_EQ(menuActionFor(QStringLiteral("خروج")), MenuAction::logout);
    // This label is a dashboard entry too, but it has no MenuAction; like an empty label it gives
    // nullopt, not a fallback.
    EXPECT_EQ(menuActionFor(QStringLiteral("تنظیمات دانلود")), std::nullopt);
    EXPECT_EQ(menuActionFor(QString()), std::nullopt);
    EXPECT_EQ(menuActionName(MenuAction::logout), QStringLiteral("MenuAction.logout"));
}

namespace {

// Owns what the handler needs for one scenario. The hooks capture this, so the object has to stay
// where it was built, and handler is the last member so that it is destroyed before the shell and
// context whose pointers it received.
struct BackFixture {
    MainShellController shell;
    QObject context;
    int popCount = 0;
    int quitCount = 0;
    int exitAsked = 0;
    bool canPop = false;
    std::shared_ptr<QPromise<bool>> exitAnswer;
    std::unique_ptr<ShellBackHandler> handler;

    BackFixture() {
        ShellBackHandler::Hooks hooks;
        hooks.nestedCanPop = [this] { return canPop; };
        hooks.popNested = [this] { ++popCount; };
        hooks.confirmExitApp = [this] {
            ++exitAsked;
            exitAnswer = std::make_shared<QPromise<bool>>();
            exitAnswer->start();
            return exitAnswer->future();
        };
        hooks.quitApplication = [this] { ++quitCount; };
        handler = std::make_unique<ShellBackHandler>(&shell, &context, hooks);
    }
    // Call only after a back request has asked about the exit; until then exitAnswer is null.
    void answerExit(bool yes) {
        exitAnswer->addResult(yes);
        exitAnswer->finish();
    }
};

}  // namespace

// Each row sends a single back request and expects just one layer to go. In the second row filter,
// dashboard and canPop are all set, yet only the filter flag drops: dashboardAfter stays true and
// pops stays 0.
TEST(ShellBackHandler, ClosesInOrderDownToTheExitDialog) {
    ScopedMainShellTimings fast(fastTimings());
    struct Case {
        const char* name;
        bool filter, dashboard, menu, canPop;
        // expected after one back request
        bool filterAfter, dashboardAfter, menuAfter;
        int pops, exitAsked;
    } cases[] = {
        {"filter only", true, false, false, false, false, false, false, 0, 0},
        {"filter and dashboard: only the panel", true, true, false, true, false, true, false, 0, 0},
        {"dashboard", false, true, false, true, false, false, false, 0, 0},
        {"mobile menu", false, false, true, true, false, false, false, 0, 0},
        {"pushed page", false, false, false, true, false, false, false, 1, 0},
        {"bare root tab", false, false, false, false, false, false, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackFixture f;
        if (c.filter) f.shell.setFilterPanelOpen(true);
        if (c.dashboard) f.shell.toggleDashboard();
        if (c.menu) f.shell.toggleMobileMenu();
        f.canPop = c.canPop;
        EXPECT_EQ(f.handler->canGoBack(), c.filter || c.dashboard || c.menu || c.canPop);
        QFuture<bool> r = f.handler->handleShellBack();
        EXPECT_EQ(f.shell.filterPanelOpen(), c.filterAfter);
        EXPECT_EQ(f.shell.dashboardOpen(), c.dashboardAfter);
        EXPECT_EQ(f.shell.mobileMenuOpen(), c.menuAfter);
        EXPECT_EQ(f.popCount, c.pops);
        EXPECT_EQ(f.exitAsked, c.exitAsked);
        // Only the bare root row leaves a question open; unanswered, its future would not finish
        // and the wait below would time out. A refusal still gives true and no quit.
        if (c.exitAsked) f.answerExit(false);
        ASSERT_TRUE(waitForFuture(r, 5000));
        EXPECT_TRUE(r.result());
        EXPECT_EQ(f.quitCount, 0);
    }
}

TEST(ShellBackHandler, ExitDialogYesQuitsAndNoAnswerChangesNothing) {
    {
        BackFixture f;
        QFuture<bool> r = f.handler->handleShellBack();
        f.answerExit(true);
        ASSERT_TRUE(waitForFuture(r, 5000));
        EXPECT_EQ(f.quitCount, 1);
    }
    {
        BackFixture f;
        QFuture<bool> r = f.handler->handleShellBack();
        f.exitAnswer->finish();  // closed without an answer
        // The future ends with no result stored, and the handler must take that as a no instead of
        // reading a value that isn't there.
        ASSERT_TRUE(waitForFuture(r, 5000));
        EXPECT_TRUE(r.result());
        EXPECT_EQ(f.quitCount, 0);
    }
}

TEST(ShellBackHandler, ShellGoneWhileExitDialogOpenDropsTheQuit) {
    MainShellController shell;
    auto context = std::make_unique<QObject>();
    int quits = 0;
    auto answer = std::make_shared<QPromise<bool>>();
    answer->start();
    ShellBackHandler::Hooks hooks;
    hooks.nestedCanPop = [] { return false; };
    hooks.confirmExitApp = [answer] { return answer->future(); };
    hooks.quitApplication = [&] { ++quits; };
    ShellBackHandler handler(&shell, context.get(), hooks);
    QFuture<bool> r = handler.handleShellBack();
    // Shell and handler both outlive this, so the loss of context alone has to cancel the pending
    // quit.
    context.reset();
    answer->addResult(true);
    answer->finish();
    // Without delivering posted work first, a count of 0 would prove nothing, since a late quit
    // could still be queued.
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_EQ(quits, 0);
}
