/*
 * Exercises the widget navigators together with the page service, the route observer and the
 * tracked screens. The fixture builds a window with a root navigator whose first page holds a
 * nested one; tests push and pop on either, directly or through NavigationService. Pixels are
 * checked by freezing the running transition at a chosen time and grabbing the window. Lifetime is
 * checked with QPointer after the transition has ended and posted work, such as deferred deletion,
 * has been delivered. Tests that do not measure durations shorten the playback to save time.
 */
#include "NavTestSupport.h"

#include "support/WaitsForShownWindow.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/navigation/RouteObserver.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <QPromise>
#include <QVariantAnimation>
#include <vector>

namespace {

// A window with the root navigator; its first page holds the nested navigator
// (with the route observer), whose first page is the given one.
class NavigatorFixture : public ::testing::Test {
protected:
    // The whole tree stands before the window is shown, and the observer is attached before the
    // nested navigator gets its first route, so no route escapes it. The nested navigator stays
    // empty here; each test that needs a page below calls setNestedFirstPage.
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(480, 320);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        root = new Navigator(NavigationService::rootNavigatorKey(), window.get());
        layout->addWidget(root);
        shellPage = makeColourPage(QColor(20, 20, 20));
        auto* shellLayout = new QVBoxLayout(shellPage);
        shellLayout->setContentsMargins(0, 0, 0, 0);
        nested = new Navigator(NavigationService::nestedNavigatorKey(), shellPage);
        nested->addObserver(NavigationService::routeObserver());
        shellLayout->addWidget(nested);
        root->push(buildPageRoute(shellPage, AnimationType::fade));
        window->show();
        ASSERT_TRUE(waitForShownWindow(window.get()));
    }
    void TearDown() override {
        // Deleting the window takes both navigators and their pages with it while the scoped
        // controller is still in place, so tracked screens can still unregister from it.
        window.reset();
        pumpEvents(1);
    }
    void setNestedFirstPage(QWidget* page) {
        nested->push(buildPageRoute(page, AnimationType::fade));
        ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    }

    // Declared before service, which is constructed from its controller, and before window, so
    // that it is also destroyed after them.
    ScopedNavController scoped;
    NavigationService service{scoped.nav};
    std::unique_ptr<QWidget> window;
    Navigator* root = nullptr;
    Navigator* nested = nullptr;
    QWidget* shellPage = nullptr;
};

// The caller owns the result and keeps it in a unique_ptr local to the test, so the normal timings
// are back before TearDown runs.
ScopedNavigationTimings* fastTimings() {
    NavigationTimings t;
    t.playbackScale = 0.02;
    return new ScopedNavigationTimings(t);
}

}  // namespace

// ---------------------------------------------------------------- all eleven transitions

struct TransitionCase {
    bool onRoot;
    AnimationType type;
};

// GoogleTest finds this by argument lookup and uses it to name the parameter in failure messages;
// otherwise it would print raw bytes.
static void PrintTo(const TransitionCase& c, std::ostream* os) {
    *os << (c.onRoot ? "root " : "nested ") << animationTypeName(c.type).toStdString();
}

// Holds the running transition of nav half way; it runs for the real 170 ms.
static void pauseTransitionHalfway(Navigator* nav) {
    QVariantAnimation* anim = nav->transitionAnimation();
    // A fatal assertion in a helper leaves just the helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->duration(), 170);
    // Paused before the time is set, so that the event loop cannot move it on before the grab.
    // Half of 170 ms is 85 ms.
    anim->pause();
    anim->setCurrentTime(anim->duration() / 2);
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class NavigatorTransitionTest : public NavigatorFixture, public ::testing::WithParamInterface<TransitionCase> {};

// Takes five pictures: before, half way in, after the push, half way out and after the pop. The
// middle ones must differ from a settled state, which proves that something moves, and the last
// must equal the first, which proves that no offset, opacity or leftover widget remains.
TEST_P(NavigatorTransitionTest, PushAndPopAnimateAndRestore) {
    const auto [onRoot, type] = GetParam();
    setNestedFirstPage(makeColourPage(QColor(30, 90, 160), QStringLiteral("base")));
    Navigator* nav = onRoot ? root : nested;
    // The part after the dot becomes the picture name, so AnimationType.fade on the root navigator
    // is saved under root-fade-push-mid and so on.
    const QString name = (onRoot ? QStringLiteral("root-") : QStringLiteral("nested-")) +
        animationTypeName(type).section(QLatin1Char('.'), 1);
    const QImage before = window->grab().toImage();

    // QPointer turns null when the page is deleted, which is how the end of the test sees that the
    // navigator, and not the test, disposed of it.
    QPointer<QWidget> page = makeColourPage(QColor(200, 60, 40), QStringLiteral("page"));
    auto future = nav->push(buildPageRoute(page, type));
    ASSERT_NO_FATAL_FAILURE(pauseTransitionHalfway(nav));
    const QImage mid = window->grab().toImage();
    mid.save(picturePath(name + QStringLiteral("-push-mid")));
    nav->finishTransition();
    const QImage after = window->grab().toImage();
    after.save(picturePath(name + QStringLiteral("-push-after")));
    EXPECT_NE(mid, after) << "no visible transition";
    EXPECT_NE(before, after);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(nav->depth(), 2);
    // The page below is alive and hidden.
    EXPECT_FALSE(nav->routeAt(0)->page()->isVisible());
    EXPECT_NE(nav->routeAt(0)->page(), nullptr);

    ASSERT_TRUE(nav->pop(QVariant(42)));
    ASSERT_NO_FATAL_FAILURE(pauseTransitionHalfway(nav));
    const QImage popMid = window->grab().toImage();
    popMid.save(picturePath(name + QStringLiteral("-pop-mid")));
    EXPECT_NE(popMid, before);
    nav->finishTransition();
    // The popped page is gone only once posted work has run, so this must come before the null
    // check.
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    const QImage popAfter = window->grab().toImage();
    popAfter.save(picturePath(name + QStringLiteral("-pop-after")));
    EXPECT_EQ(popAfter, before);
    EXPECT_TRUE(page.isNull()) << "popped page not deleted";
    ASSERT_TRUE(future.isFinished());
    EXPECT_EQ(future.result().toInt(), 42);
}

static std::vector<TransitionCase> allTransitions() {
    std::vector<TransitionCase> v;
    // Root and nested are each combined with every index below the count; eleven types give 22
    // cases.
    for (bool onRoot : {true, false})
        for (int i = 0; i < kAnimationTypeCount; ++i) v.push_back({onRoot, static_cast<AnimationType>(i)});
    return v;
}

INSTANTIATE_TEST_SUITE_P(AllTypes, NavigatorTransitionTest, ::testing::ValuesIn(allTransitions()),
                         [](const auto& info) {
                             // Test names may hold letters, digits and underscores, so the enum
                             // prefix and its dot are cut off: Root_slideUp, Nested_fade.
                             return std::string(info.param.onRoot ? "Root_" : "Nested_") +
                                 animationTypeName(info.param.type).section('.', 1).toStdString();
                         });

// allTransitions casts plain integers to the enum, so the positions matter as well as the names.
TEST(AnimationTypeTest, NamesAndIndexes) {
    EXPECT_EQ(animationTypeName(AnimationType::slideUp), QStringLiteral("AnimationType.slideUp"));
    EXPECT_EQ(animationTypeName(AnimationType::spinZoom), QStringLiteral("AnimationType.spinZoom"));
    EXPECT_EQ(static_cast<int>(AnimationType::fade), 4);
    EXPECT_EQ(static_cast<int>(AnimationType::spinZoom), 10);
}

// ---------------------------------------------------------------- durations (real values)

// The dark cover over the page below: it reaches the background colour a third
// of the way into a push, and on a pop it clears in the last third.
TEST_F(NavigatorFixture, RouteFadeCoverDarkensThePageBelowInTheFirstThirdOfAPush) {
    const QColor base(30, 90, 160);
    const QColor dark = QColor::fromRgb(theme::kBackground);
    setNestedFirstPage(makeColourPage(base, QStringLiteral("base")));
    // Above the incoming page, which slides up from 30 % of the height, only the cover shows.
    const QPoint strip(window->width() / 2, 2);
    auto coverAt = [&](double t) {
        // The share of the cover grows in a straight line up to 0.35 and then stays at 1. At 0.175
        // it is 0.5, so the expected red lies midway between 30 and the dark colour's red; at 0.6
        // it is clamped to fully dark.
        const double a = std::clamp(t / 0.35, 0.0, 1.0);
        return QColor(qRound(base.red() * (1 - a) + dark.red() * a), qRound(base.green() * (1 - a) + dark.green() * a),
                      qRound(base.blue() * (1 - a) + dark.blue() * a));
    };
    auto expectNear = [](const QColor& seen, const QColor& want, const std::string& when) {
        // Three steps per channel absorb the rounding of blended 8-bit colours.
        EXPECT_LE(std::abs(seen.red() - want.red()), 3) << when;
        EXPECT_LE(std::abs(seen.green() - want.green()), 3) << when;
        EXPECT_LE(std::abs(seen.blue() - want.blue()), 3) << when;
    };
    for (const bool push : {true, false}) {
        if (push)
            nested->push(
                buildPageRoute(makeColourPage(QColor(200, 60, 40), QStringLiteral("page")), AnimationType::slideUp));
        else
            ASSERT_TRUE(nested->pop());
        QVariantAnimation* anim = nested->transitionAnimation();
        ASSERT_NE(anim, nullptr);
        anim->pause();
        // A pop runs its animation back from 1, so its shares are the push's mirrored.
        const std::vector<double> shares =
            push ? std::vector<double>{0.0, 0.175, 0.35, 0.6} : std::vector<double>{0.4, 0.65, 0.825, 0.99};
        // The pop shares 0.4, 0.65, 0.825 and 0.99 stand for 0.6, 0.35, 0.175 and 0.01 of the
        // push, so the cover stays dark until 0.65 and then clears. The last is 0.99 because an
        // animation set to its full length stops, and there would be no running transition left to
        // grab.
        for (const double share : shares) {
            anim->setCurrentTime(qRound(share * anim->duration()));
            // The time is set in whole milliseconds, so the value differs slightly from the share:
            // 0.175 of 170 is 29.75 and becomes 30. The expected colour is therefore worked out
            // from what the animation reports.
            const double t = anim->currentValue().toDouble();
            const QImage frame = window->grab().toImage();
            const std::string when = (push ? "push at " : "pop at ") + std::to_string(t);
            // Comparing doubles exactly works here because share is copied from these same
            // literals, with no arithmetic in between.
            if (share == 0.175 || share == 0.825)
                frame.save(picturePath(push ? QStringLiteral("route-cover-push") : QStringLiteral("route-cover-pop")));
            expectNear(frame.pixelColor(strip), coverAt(t), when);
        }
        // The push has to be settled before the next round pops it; otherwise the pop would start
        // from a frozen, half-shown page.
        nested->finishTransition();
        ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    }
    expectNear(window->grab().toImage().pixelColor(strip), base, "after the pop");
}

TEST_F(NavigatorFixture, PushPageDurationsAreTheRealDefaults) {
    // A scale left over from another test would make the measured time below meaningless, so the
    // test stops here if it is not 1.
    ASSERT_EQ(navigationTimings().playbackScale, 1.0);
    setNestedFirstPage(makeColourPage(Qt::darkGray));

    QElapsedTimer clock;
    clock.start();
    service.pushPage(makeColourPage(Qt::red));
    ASSERT_NE(nested->transitionAnimation(), nullptr);
    EXPECT_EQ(nested->transitionAnimation()->duration(), 170);
    EXPECT_EQ(nested->topRoute()->forwardDurationMs(), 170);
    EXPECT_EQ(nested->topRoute()->reverseDurationMs(), 170);
    EXPECT_EQ(nested->topRoute()->animationType(), AnimationType::fade);
    runUntilTransitionEnds(nested);
    // The event loop ran the whole transition; 150 leaves 20 ms below the nominal 170 for timer
    // granularity.
    EXPECT_GE(clock.elapsed(), 150);

    service.pushPage(makeColourPage(Qt::green), {.rootNavigator = false, .durationMs = 150});
    EXPECT_EQ(nested->transitionAnimation()->duration(), 150);
    // durationMs replaces the forward time alone. The way back keeps the default, as the pop below
    // confirms with 170.
    EXPECT_EQ(nested->topRoute()->reverseDurationMs(), 170);
    runUntilTransitionEnds(nested);

    service.popPage();
    ASSERT_NE(nested->transitionAnimation(), nullptr);
    EXPECT_EQ(nested->transitionAnimation()->duration(), 170);
    runUntilTransitionEnds(nested);

    // An empty duration means the default, and rootNavigator sends the page to the outer
    // navigator. The matching pop must name the root too, because popPage without arguments acts
    // on the nested one.
    service.pushPage(makeColourPage(Qt::blue), {.rootNavigator = true, .durationMs = std::nullopt});
    EXPECT_EQ(root->depth(), 2);
    EXPECT_EQ(root->transitionAnimation()->duration(), 170);
    runUntilTransitionEnds(root);
    service.popPage(true);
    EXPECT_EQ(root->transitionAnimation()->duration(), 170);
    runUntilTransitionEnds(root);
    EXPECT_EQ(root->depth(), 1);

    auto route = buildPageRoute(makeColourPage(Qt::cyan), AnimationType::slideUp, 500, 300);
    EXPECT_EQ(route->forwardDurationMs(), 500);
    EXPECT_EQ(route->reverseDurationMs(), 300);
}

// ---------------------------------------------------------------- results, replacement, back

TEST_F(NavigatorFixture, PushPageAnswersThePopValueOrNone) {
    std::unique_ptr<ScopedNavigationTimings> fast(fastTimings());
    setNestedFirstPage(makeColourPage(Qt::darkGray));
    auto withValue = service.pushPage(makeColourPage(Qt::red));
    runUntilTransitionEnds(nested);
    service.popPage(false, QStringLiteral("chosen"));
    // The future is finished as soon as popPage returns, with no event loop in between; the caller
    // need not wait for the closing animation. A replaced route behaves differently and answers
    // after the transition.
    ASSERT_TRUE(withValue.isFinished());
    EXPECT_EQ(withValue.result().toString(), QStringLiteral("chosen"));

    runUntilTransitionEnds(nested);
    auto none = service.pushPage(makeColourPage(Qt::red));
    runUntilTransitionEnds(nested);
    service.popPage();
    ASSERT_TRUE(none.isFinished());
    // A pop without a value still completes the future, with an invalid QVariant, so a caller
    // tells "no choice" from a value by isValid().
    EXPECT_FALSE(none.result().isValid());

    // Nothing to pop: nothing happens.
    runUntilTransitionEnds(nested);
    // The first page is never popped, so a call at depth 1 leaves the depth alone and starts no
    // animation.
    EXPECT_FALSE(nested->canPop());
    service.popPage();
    EXPECT_EQ(nested->depth(), 1);
    EXPECT_FALSE(nested->isTransitioning());
}

// The service takes ownership of the page even when it has nowhere to put it: the page is deleted
// at once and the future comes back already finished with an invalid value, so no caller waits for
// ever.
TEST_F(NavigatorFixture, PushPageWithoutANestedNavigatorDropsThePage) {
    delete nested;
    QPointer<QWidget> page = makeColourPage(Qt::red);
    auto result = service.pushPage(page);
    ASSERT_TRUE(result.isFinished());
    EXPECT_FALSE(result.result().isValid());
    EXPECT_TRUE(page.isNull());
    service.popPage();  // tolerated
    // Without a navigator there are no pages to pop, yet the tab is still selected on the
    // controller.
    service.switchRootTab(3);
    EXPECT_EQ(scoped.nav.currentTab(), 3);
}

TEST_F(NavigatorFixture, PushReplacementRemovesTheCoveredRouteAfterItsTransition) {
    std::unique_ptr<ScopedNavigationTimings> fast(fastTimings());
    auto second = root->push(buildPageRoute(makeColourPage(Qt::yellow), AnimationType::fade));
    runUntilTransitionEnds(root);
    QPointer<QWidget> replaced = root->topRoute()->page();
    auto next = root->pushReplacement(buildPageRoute(makeColourPage(Qt::magenta), AnimationType::slideUp, 500, 300),
                                      QVariant(7));
    // The new route takes the place of the second in the count immediately, while the old page
    // stays alive beneath it during the transition. Its future is open until then and receives the
    // 7 afterwards.
    EXPECT_EQ(root->depth(), 2);
    EXPECT_FALSE(second.isFinished());
    runUntilTransitionEnds(root);
    ASSERT_TRUE(second.isFinished());
    EXPECT_EQ(second.result().toInt(), 7);
    EXPECT_TRUE(replaced.isNull());
    EXPECT_EQ(root->topRoute()->reverseDurationMs(), 300);
    // The replacing route is still on top, so its own future has no answer yet.
    EXPECT_FALSE(next.isFinished());
}

TEST_F(NavigatorFixture, BackHandlerOfTheTopRouteDecides) {
    std::unique_ptr<ScopedNavigationTimings> fast(fastTimings());
    root->push(buildPageRoute(makeColourPage(Qt::yellow), AnimationType::fade));
    runUntilTransitionEnds(root);
    int asked = 0;
    bool keep = true;
    // Returning true means the handler dealt with the request and the route stays; false lets the
    // pop go ahead. maybePop answers true in both cases because the request was consumed, and
    // answers false at the end, when a single route is left.
    root->topRoute()->setBackHandler([&] {
        ++asked;
        return keep;
    });
    EXPECT_TRUE(root->maybePop());
    EXPECT_EQ(root->depth(), 2);
    keep = false;
    EXPECT_TRUE(root->maybePop());
    EXPECT_EQ(root->depth(), 1);
    EXPECT_EQ(asked, 2);
    runUntilTransitionEnds(root);
    EXPECT_FALSE(root->maybePop());
}

TEST_F(NavigatorFixture, ANewPushCompletesTheRunningTransitionFirst) {
    setNestedFirstPage(makeColourPage(Qt::darkGray));
    QPointer<QWidget> a = makeColourPage(Qt::red);
    nested->push(buildPageRoute(a, AnimationType::fade));
    ASSERT_TRUE(nested->isTransitioning());
    QPointer<QWidget> b = makeColourPage(Qt::green);
    nested->push(buildPageRoute(b, AnimationType::fade));
    // Base, a and b: the interrupted push is completed, not cancelled, so a keeps its place in the
    // stack.
    EXPECT_EQ(nested->depth(), 3);
    nested->finishTransition();
    EXPECT_TRUE(b->isVisible());
    // Covered pages are hidden but stay alive, so a can be shown again when b is popped.
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(a.isNull());
}

// ---------------------------------------------------------------- tracked screens

namespace {
// The root tab shell stand-in: keeps the home and category tab pages on one route.
QWidget* makeTabShell(ProbeScreen*& home, ProbeScreen*& category) {
    // Both screens are started before the shell is pushed and later share its one route, so a pop
    // that uncovers the route reaches both. The pointers are handed back through the reference
    // parameters; the shell's layout makes it their parent.
    auto* shell = new QWidget;
    auto* layout = new QVBoxLayout(shell);
    home = createTrackedScreen<ProbeScreen>(pages::home());
    category = createTrackedScreen<ProbeScreen>(pages::category());
    layout->addWidget(home);
    layout->addWidget(category);
    return shell;
}
}  // namespace

TEST_F(NavigatorFixture, PushedPageBecomesCurrentAndUncoveredTabPageReportsAtPopStart) {
    std::unique_ptr<ScopedNavigationTimings> fast(fastTimings());
    NavController& nav = scoped.nav;
    ProbeScreen* home = nullptr;
    ProbeScreen* category = nullptr;
    setNestedFirstPage(makeTabShell(home, category));
    // The controller starts on tab 2, whose page is home, so home becomes current although
    // category was created after it.
    EXPECT_EQ(nav.currentPageKey(), QStringLiteral("home"));
    EXPECT_GE(home->pushedCalls, 1);
    ASSERT_NE(home->subscribedRoute(), nullptr);
    EXPECT_EQ(home->subscribedRoute(), nested->routeAt(0));

    QPointer<ProbeScreen> detail = createTrackedScreen<ProbeScreen>(pages::titleDetail(9, QStringLiteral("فیلم"), {}));
    service.pushPage(detail);
    // The key changes during the push itself; the shown tab is checked after the wait because its
    // refresh is posted.
    EXPECT_EQ(nav.currentPageKey(), QStringLiteral("detail_9"));
    runUntilTransitionEnds(nested);
    EXPECT_EQ(nav.shownTab(), -1);
    EXPECT_EQ(nav.currentPageTitle(), QStringLiteral("فیلم"));

    service.popPage();
    // At the start of the pop, before its animation ends.
    EXPECT_TRUE(nested->isTransitioning());
    EXPECT_EQ(home->uncoveredCalls, 1);
    EXPECT_EQ(category->uncoveredCalls, 1);
    EXPECT_EQ(nav.currentPageKey(), QStringLiteral("home"));  // only the current tab's page claims the top
    EXPECT_FALSE(detail.isNull());  // alive until its reverse animation ends
    runUntilTransitionEnds(nested);
    EXPECT_TRUE(detail.isNull());
    // The screen's deletion also removes its entry from the controller, so no descriptor outlives
    // the page.
    EXPECT_FALSE(nav.pageDescriptor(QStringLiteral("detail_9")).has_value());
    EXPECT_EQ(nav.shownTab(), 2);
}

TEST_F(NavigatorFixture, SwitchRootTabPopsToTheTabShellAndSelectsTheTab) {
    std::unique_ptr<ScopedNavigationTimings> fast(fastTimings());
    NavController& nav = scoped.nav;
    ProbeScreen* home = nullptr;
    ProbeScreen* category = nullptr;
    setNestedFirstPage(makeTabShell(home, category));
    QPointer<ProbeScreen> a = createTrackedScreen<ProbeScreen>(pages::news());
    QPointer<ProbeScreen> b = createTrackedScreen<ProbeScreen>(pages::newsDetail(3, QStringLiteral("n")));
    service.pushPage(a);
    runUntilTransitionEnds(nested);
    service.pushPage(b);
    runUntilTransitionEnds(nested);
    ASSERT_EQ(nested->depth(), 3);

    service.switchRootTab(3);
    // Both pages leave the stack at once, before the closing transition has ended, and their
    // deletion is checked after the wait. The direction is 1 because the tab goes from 2 to 3.
    EXPECT_EQ(nested->depth(), 1);
    EXPECT_EQ(nav.currentTab(), 3);
    EXPECT_EQ(nav.slideDirection(), 1);
    runUntilTransitionEnds(nested);
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
    // The tab shell selects the new tab's key after the switch.
    category->reportPage();
    EXPECT_EQ(nav.currentPageKey(), QStringLiteral("category"));
}

// A continuation tied to the page must not run once the page is deleted, even if its result
// arrives later.
TEST_F(NavigatorFixture, AsyncCompletionAfterThePageWasPoppedChangesNothing) {
    std::unique_ptr<ScopedNavigationTimings> fast(fastTimings());
    setNestedFirstPage(makeColourPage(Qt::darkGray));
    QPointer<QWidget> page = makeColourPage(Qt::red);
    service.pushPage(page);
    runUntilTransitionEnds(nested);

    QPromise<int> promise;
    // A promise has to be started before it can take a result, and the future is still unfinished
    // when the continuation is attached, so that runs later or not at all.
    promise.start();
    bool ran = false;
    // The page is passed as the context object, so Qt drops the continuation with it. The captured
    // QPointer does not keep the page alive.
    promise.future().then(page.data(), [&, page](int) {
        ran = true;
        showSnack(page, QStringLiteral("late"));
    });
    service.popPage();
    runUntilTransitionEnds(nested);
    // The result must come after the deletion; if it came while the page was still closing, the
    // continuation would be allowed to run.
    ASSERT_TRUE(waitUntil([&] { return page.isNull(); }, 5000));

    promise.addResult(1);
    promise.finish();
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_FALSE(ran);
    EXPECT_EQ(SnackbarHost::of(window.get())->currentSnack(), nullptr);
}

TEST_F(NavigatorFixture, SnackOfAPageBeingPoppedShowsNothing) {
    std::unique_ptr<ScopedNavigationTimings> fast(fastTimings());
    setNestedFirstPage(makeColourPage(Qt::darkGray));
    QWidget* page = makeColourPage(Qt::red);
    // A child is tried as well as the page, since a snack may be requested from any widget inside
    // a screen and must be traced up to its page.
    auto* inner = new QWidget(page);
    service.pushPage(page);
    runUntilTransitionEnds(nested);
    SnackbarHost* host = SnackbarHost::of(window.get());
    ASSERT_NE(host, nullptr);

    service.popPage();
    // Still on screen for its closing transition, but no longer in the page tree.
    ASSERT_NE(nested->transitionAnimation(), nullptr);
    showSnack(page, QStringLiteral("from the leaving page"));
    showSnack(inner, QStringLiteral("from inside it"));
    EXPECT_EQ(host->currentSnack(), nullptr);

    // The page below, now on top, still shows its own.
    showSnack(nested->topRoute()->page(), QStringLiteral("from the page on top"));
    ASSERT_NE(host->currentSnack(), nullptr);
    EXPECT_EQ(host->currentText(), QStringLiteral("from the page on top"));
    runUntilTransitionEnds(nested);
}

TEST(TrackedScreenTest, TwoPhaseStartAndDisposeOrder) {
    ScopedNavController scoped;
    QStringList log;
    // Plain construction registers nothing; the start is a separate step that createTrackedScreen
    // performs, because a constructor cannot reach a derived class's initScreen.
    auto* screen = new ProbeScreen(pages::faq());
    EXPECT_FALSE(screen->isTrackedScreenInitialised());
    EXPECT_FALSE(scoped.nav.pageDescriptor(QStringLiteral("faq")).has_value());
    delete screen;  // never initialised: nothing to unregister

    screen = createTrackedScreen<ProbeScreen>(pages::faq(), [&](ProbeScreen* s) {
        // The screen's own start runs after the base registered it.
        log << (scoped.nav.pageDescriptor(QStringLiteral("faq")) ? "init-registered" : "init-unregistered");
        EXPECT_NE(s->scrollController(), nullptr);
    });
    // Set after creation, and called from the destructor while the descriptor is still present.
    // This lets a screen's own cleanup use its registration; the entry goes afterwards, as the
    // check after the delete shows.
    screen->onDispose = [&](ProbeScreen*) {
        log << (scoped.nav.pageDescriptor(QStringLiteral("faq")) ? "dispose-registered" : "dispose-unregistered");
    };
    EXPECT_EQ(scoped.nav.currentPageKey(), QStringLiteral("faq"));
    delete screen;
    EXPECT_FALSE(scoped.nav.pageDescriptor(QStringLiteral("faq")).has_value());
    EXPECT_EQ(log, QStringList({"init-registered", "dispose-registered"}));

    // Through the factory.
    log.clear();
    auto* viaFactory = createTrackedScreen<ProbeScreen>(pages::rules());
    EXPECT_TRUE(viaFactory->isTrackedScreenInitialised());
    delete viaFactory;
    EXPECT_FALSE(scoped.nav.pageDescriptor(QStringLiteral("rules")).has_value());
}

// Registering a root tab page makes it current only if its tab is the selected one. Downloads
// belongs to another tab than 2, so neither its creation nor an explicit report displaces news,
// while home takes over at once.
TEST(TrackedScreenTest, RootTabPageOfAnotherTabDoesNotClaimTheTop) {
    ScopedNavController scoped;
    ScrollController other;
    scoped.nav.registerPage(pages::news(), &other);
    auto* downloads = createTrackedScreen<ProbeScreen>(pages::downloads());
    EXPECT_EQ(scoped.nav.currentPageKey(), QStringLiteral("news"));
    downloads->reportPage();
    EXPECT_EQ(scoped.nav.currentPageKey(), QStringLiteral("news"));
    auto* home = createTrackedScreen<ProbeScreen>(pages::home());
    EXPECT_EQ(scoped.nav.currentPageKey(), QStringLiteral("home"));
    delete downloads;
    delete home;
    // Screens unregister themselves on deletion, but this entry was made by hand and has to be
    // removed by hand, before other goes out of scope ahead of the controller.
    scoped.nav.unregisterPage(QStringLiteral("news"), &other);
}
