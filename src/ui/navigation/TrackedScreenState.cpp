/*
 * Ties a screen widget's life to navigation: it registers the screen's key and scroll controller,
 * reports the key as the selected page, and follows the route the widget sits on.
 * initTrackedScreen must run first, as the other steps do nothing before it. Show and reparent
 * events refresh the subscription, and disposal undoes everything once.
 */
#include "ui/navigation/TrackedScreenState.h"

#include "ui/navigation/NavController.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRoute.h"
#include "ui/navigation/RouteObserver.h"
#include "ui/navigation/ScrollController.h"

#include <QEvent>

namespace {
// Not owned; while set, it replaces the application's controller for all screens.
NavController* navOverride = nullptr;
}

TrackedScreenState::TrackedScreenState(QWidget* parent) : QWidget(parent) {}

TrackedScreenState::~TrackedScreenState() { disposeTrackedScreen(); }

PageRoute* TrackedScreenState::subscribedRoute() const { return subscribedRoute_; }

NavController& TrackedScreenState::navController() {
    if (navOverride) return *navOverride;
    return appNavigation().navController();
}

void TrackedScreenState::setNavControllerOverride(NavController* controller) { navOverride = controller; }

void TrackedScreenState::initTrackedScreen() {
    if (initialised_) return;
    initialised_ = true;
    scrollController_ = new ScrollController(this);
    const PageDescriptor d = pageDescriptor();
    // Kept so that later reports and disposal use the very key that was registered.
    registeredKey_ = d.key;
    navController().registerPage(d, scrollController_);
    reportPage();
    updateRouteSubscription();
}

void TrackedScreenState::onRoutePushed() { reportPage(); }

void TrackedScreenState::onRouteUncovered() { reportPage(); }

void TrackedScreenState::reportPage() {
    if (!initialised_ || disposed_) return;
    NavController& nav = navController();
    // A root tab that is not the selected one stays silent, so a tab built or uncovered in the
    // background does not take over the page key.
    if (isRootTabKey(registeredKey_) && registeredKey_ != nav.currentTabPageKey()) return;
    nav.selectPageKey(registeredKey_);
}

void TrackedScreenState::disposeTrackedScreen() {
    if (!initialised_ || disposed_) return;
    disposed_ = true;
    if (subscribedRoute_ || subscribed_) {
        NavigationService::routeObserver()->unsubscribe(this);
        subscribedRoute_ = nullptr;
        subscribed_ = false;
    }
    // Unregistered before the delete, so the navigation controller is not left holding a dead
    // scroll controller.
    navController().unregisterPage(registeredKey_, scrollController_);
    delete scrollController_;
    scrollController_ = nullptr;
}

void TrackedScreenState::updateRouteSubscription() {
    if (!initialised_ || disposed_) return;
    PageRoute* route = Navigator::modalRouteOf(this);
    // A widget not yet placed on a route keeps its present state; a later parent change or show
    // tries again.
    if (!route || route == subscribedRoute_) return;
    RouteObserver* observer = NavigationService::routeObserver();
    if (subscribed_) observer->unsubscribe(this);
    subscribedRoute_ = route;
    subscribed_ = true;
    // Comes last because subscribe calls didPush at once, and the fields must already name the new
    // route.
    observer->subscribe(this, route);
}

void TrackedScreenState::updateSubscriptionsUnder(QWidget* root) {
    if (!root) return;
    if (auto* s = qobject_cast<TrackedScreenState*>(root)) s->updateRouteSubscription();
    // findChildren searches the whole subtree but leaves out root itself, which is why root is
    // handled above.
    const auto screens = root->findChildren<TrackedScreenState*>();
    for (TrackedScreenState* s : screens) s->updateRouteSubscription();
}

bool TrackedScreenState::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) updateRouteSubscription();
    return handled;
}
