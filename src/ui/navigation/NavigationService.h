#pragma once

#include "ui/foundation/AnimationType.h"
#include "ui/navigation/RouteObserver.h"

#include <functional>
#include <optional>
#include <QColor>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QVariant>

class NavController;
class Navigator;
class NavigatorKey;
class RouteObserver;
class QWidget;

// The two navigators of the client and the operations that push and pop
// pages, switch root tabs and open bottom sheets. One per run, in AppServices.
class NavigationService : public QObject {
    Q_OBJECT
public:
    explicit NavigationService(NavController& navController, QObject* parent = nullptr);
    ~NavigationService() override;

    // Process-wide identities: RootApp builds its navigator with the root key,
    // the main shell its nested navigator with the nested key.
    static NavigatorKey* rootNavigatorKey();
    static NavigatorKey* nestedNavigatorKey();
    // The only observer of the nested navigator (its subscribers are the tracked screens).
    static RouteObserver* routeObserver();

    // The live navigators (nullptr when absent: the nested one before the main shell exists).
    Navigator* rootNavigatorState() const;
    Navigator* nestedNavigatorState() const;

    struct PushOptions {
        bool rootNavigator = false;
        std::optional<int> durationMs;  // forward; 170 ms unless given
    };
    // Pushes `page` with the fade transition (reverse always 170 ms) on the
    // nested navigator, or the root one on request. Answers the value the page
    // is popped with (invalid: none). Takes ownership of `page`.
    QFuture<QVariant> pushPage(QWidget* page, const PushOptions& options);
    QFuture<QVariant> pushPage(QWidget* page) { return pushPage(page, PushOptions{}); }

    // Pops the chosen navigator's top route with `result` when it can; for
    // the nested navigator, once it cannot pop further, the current tab's page
    // becomes the current page again.
    void popPage(bool rootNavigator = false, const QVariant& result = {});

    // Back to the root tab shell (when the nested navigator exists), then select tab `index`.
    QFuture<void> switchRootTab(int index);

    // Opens a modal bottom sheet over the root navigator's window with the
    // widget `builder` makes; `backgroundColor` none: the theme's default.
    // Answers the value it is closed with, or none when dismissed.
    QFuture<QVariant> showAppSheet(const std::function<QWidget*()>& builder,
                                   std::optional<QColor> backgroundColor = std::nullopt);

    NavController& navController() const { return *navController_; }

private:
    NavController* navController_;
};

// The run's one navigation service, handed over by the composition root when it
// builds the services: any widget pushes pages and opens sheets through it, as
// it opens a page by route through the page registry.
NavigationService& appNavigation();
// False until the composition root handed the service over (a widget shown on its own).
bool hasAppNavigation();
void setAppNavigation(NavigationService* service);
// The login page (routes::login) over the whole shell, its top bar and menus
// included, faded in over 500 ms; nothing before the service was handed over.
void pushLoginPage();
