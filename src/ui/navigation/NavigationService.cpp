/*
 * Turns requests to open, close or switch pages into calls on one of two navigators, found through
 * process-wide keys, and keeps the NavController in step. A page goes to the nested navigator
 * unless the root one is asked for, and a sheet always goes over the root one. When a page or
 * sheet has no navigator to go to, its widget is deleted and the caller gets a finished, empty
 * result instead of a future that stays pending. The service pointer must be set before
 * appNavigation() is read.
 */
#include "ui/navigation/NavigationService.h"

#include "ui/foundation/OverlayLayer.h"
#include "ui/navigation/NavController.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRegistry.h"
#include "ui/navigation/PageRoute.h"
#include "ui/navigation/RouteObserver.h"

#include <QPromise>
#include <QtGlobal>

namespace {
// Not owned here; setting it to nullptr makes hasAppNavigation() false again.
NavigationService* theAppNavigation = nullptr;
}

NavigationService& appNavigation() {
    if (!theAppNavigation) qFatal("appNavigation() read before the services were built");
    return *theAppNavigation;
}

bool hasAppNavigation() { return theAppNavigation != nullptr; }

void setAppNavigation(NavigationService* service) { theAppNavigation = service; }

void pushLoginPage() {
    constexpr int kLoginFadeMs = 500;
    // Tested before the page is created, so no widget is left without an owner.
    if (!hasAppNavigation()) return;
    if (QWidget* page = createPage(routes::login))
        appNavigation().pushPage(page, NavigationService::PushOptions{true, kLoginFadeMs});
}

NavigationService::NavigationService(NavController& navController, QObject* parent)
    : QObject(parent), navController_(&navController) {}

NavigationService::~NavigationService() = default;

NavigatorKey* NavigationService::rootNavigatorKey() {
    static NavigatorKey key;
    return &key;
}

NavigatorKey* NavigationService::nestedNavigatorKey() {
    static NavigatorKey key;
    return &key;
}

RouteObserver* NavigationService::routeObserver() {
    // Allocated on first use and not deleted, so the teardown of statics at exit leaves it alone.
    static RouteObserver* observer = new RouteObserver();
    return observer;
}

Navigator* NavigationService::rootNavigatorState() const { return rootNavigatorKey()->navigator(); }

Navigator* NavigationService::nestedNavigatorState() const { return nestedNavigatorKey()->navigator(); }

QFuture<QVariant> NavigationService::pushPage(QWidget* page, const PushOptions& options) {
    Navigator* nav = options.rootNavigator ? rootNavigatorState() : nestedNavigatorState();
    if (!nav) {
        // No navigator to hold it: the page is dropped and the result is none.
        delete page;
        QPromise<QVariant> p;
        p.start();
        p.addResult(QVariant());
        p.finish();
        return p.future();
    }
    return nav->push(buildPageRoute(page, AnimationType::fade, options.durationMs));
}

void NavigationService::popPage(bool rootNavigator, const QVariant& result) {
    Navigator* nav = rootNavigator ? rootNavigatorState() : nestedNavigatorState();
    if (!nav) return;
    if (nav->canPop()) nav->pop(result);
    // pop() shortens the stack before its animation ends, so canPop() already gives the new state.
    // With two routes, one pop leaves one and the tab's page is selected; with a single route
    // nothing is popped, but the page is still selected.
    if (!rootNavigator && !nav->canPop()) navController().selectPageKey(navController().currentTabPageKey());
}

QFuture<void> NavigationService::switchRootTab(int index) {
    // The extra pages go first, so the tab is selected with the root shell already on top of the
    // stack.
    if (Navigator* nested = nestedNavigatorState(); nested && nested->canPop()) nested->popUntilFirst();
    navController().selectTab(index);
    QPromise<void> p;
    p.start();
    p.finish();
    // Already finished on return; it does not wait for the transition.
    return p.future();
}

QFuture<QVariant> NavigationService::showAppSheet(const std::function<QWidget*()>& builder,
                                                  std::optional<QColor> backgroundColor) {
    Navigator* root = rootNavigatorState();
    QWidget* content = builder ? builder() : nullptr;
    if (!root || !content) {
        // The builder has run even when there is no root navigator, so its widget is released
        // here.
        delete content;
        QPromise<QVariant> p;
        p.start();
        p.addResult(QVariant());
        p.finish();
        return p.future();
    }
    SheetOptions options;
    options.backgroundColor = backgroundColor;
    return showSheetOver(root, content, options);
}
