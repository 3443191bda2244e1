/*
 * Opens the login route and wraps the navigation service in callbacks for the bars. The callbacks
 * keep a plain pointer to the service, so it must outlive every copy of the returned actions.
 */
#include "shell/MainShellNavigation.h"

#include "core/Session.h"
#include "shell/MainShellPages.h"
#include "shell/MainShellTimings.h"
#include "ui/navigation/NavController.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRoute.h"

#include <memory>
#include <QPromise>
#include <stdexcept>

namespace shell {

QFuture<void> pushLoginScreen(NavigationService& navigation) {
    Navigator* root = navigation.rootNavigatorState();
    // Thrown at the call itself, not delivered through the future, so a caller that only watches
    // the future misses it.
    if (!root) throw std::runtime_error("no root navigator");
    QFuture<QVariant> closed =
        root->push(buildPageRoute(shellpages::login(), AnimationType::fade, mainShellTimings().loginFadeMs));
    return closed.then([](const QVariant&) {});
}

NavTabActions makeNavTabActions(NavigationService& navigation) {
    NavigationService* nav = &navigation;
    NavTabActions a;
    a.setMenuOpen = [nav](bool open) { nav->navController().setMenuOpen(open); };
    a.isCurrentTab = [nav](int index) { return nav->navController().isCurrentTab(index); };
    a.scrollCurrentPageToTop = [nav] { nav->navController().scrollCurrentPageToTop(); };
    a.switchRootTab = [nav](int index) { return nav->switchRootTab(index); };
    // The token is checked on each call, so a later login or logout is seen; the future is already
    // finished.
    a.isLoggedIn = [] { return QtFuture::makeReadyFuture(hasSessionToken()); };
    a.pushLoginScreen = [nav] { return pushLoginScreen(*nav); };
    return a;
}

}  // namespace shell
