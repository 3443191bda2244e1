#pragma once

#include "ui/navigation/PageDescriptor.h"
#include "ui/navigation/RouteObserver.h"

#include <QPointer>
#include <QWidget>
#include <utility>

class NavController;
class PageRoute;
class ScrollController;

// Base of every screen in the page-key table. Two-phase start: construct the
// screen, then createTrackedScreen calls initTrackedScreen (scroll controller,
// registration, report) and afterwards the screen's own initScreen. A screen
// disposes what it owns in its destructor, which runs before this base's
// disposal unregisters it.
class TrackedScreenState : public QWidget, public RouteAware {
    Q_OBJECT
public:
    explicit TrackedScreenState(QWidget* parent = nullptr);
    ~TrackedScreenState() override;

    // The screen's descriptor; fixed pages answer a constant, others build it
    // from their arguments.
    virtual PageDescriptor pageDescriptor() const = 0;

    // Created in initTrackedScreen, owned by this state; the screen attaches
    // its main scroll view's bar to it.
    ScrollController* scrollController() const { return scrollController_; }
    PageRoute* subscribedRoute() const;
    bool isTrackedScreenInitialised() const { return initialised_; }

    void initTrackedScreen();
    // Route callbacks: pushed (also on subscription), uncovered.
    virtual void onRoutePushed();
    virtual void onRouteUncovered();
    void reportPage();
    // Unsubscribes and unregisters; runs once (the destructor calls it too).
    void disposeTrackedScreen();

    // The controller screens register with (the app navigation's unless overridden).
    static NavController& navController();
    // Tests point the screens at their own controller; nullptr restores the default.
    static void setNavControllerOverride(NavController* controller);

    // Re-reads the route of every tracked screen in `root` (and `root`
    // itself); navigators call it when they place a page.
    static void updateSubscriptionsUnder(QWidget* root);

protected:
    // The screen's own initialisation, after the base registered it.
    virtual void initScreen() {}
    bool event(QEvent* event) override;

private:
    void didPush() override { onRoutePushed(); }
    void didPopNext() override { onRouteUncovered(); }
    void updateRouteSubscription();

    ScrollController* scrollController_ = nullptr;
    QPointer<PageRoute> subscribedRoute_;
    bool subscribed_ = false;
    QString registeredKey_;
    bool initialised_ = false;
    bool disposed_ = false;

    template <typename T, typename... Args>
    friend T* createTrackedScreen(Args&&... args);
    void runInitScreen() { initScreen(); }
};

// Builds a tracked screen and runs its two-phase start.
template <typename T, typename... Args>
T* createTrackedScreen(Args&&... args) {
    T* screen = new T(std::forward<Args>(args)...);
    screen->initTrackedScreen();
    screen->runInitScreen();
    return screen;
}
