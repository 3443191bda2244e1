/*
 * Opens pages for the account screens. Both push functions first look at one shared opener: when
 * it is set, it takes the push and the navigator is not touched.
 */
#include "features/account/common/AccountNavigation.h"

#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"

#include <QWidget>

namespace account {

namespace {
AccountRouteOpener& testOpener() {
    static AccountRouteOpener opener;
    return opener;
}
}  // namespace

void setAccountRouteOpenerForTests(AccountRouteOpener opener) { testOpener() = std::move(opener); }

void pushAccountRoute(const QString& route, std::optional<int> durationMs) {
    if (testOpener()) return testOpener()(route, durationMs);
    // Checked before createPage, so that no page is built when there is no navigator to take it.
    if (!hasAppNavigation()) return;
    QWidget* page = createPage(route);
    if (!page) return;
    NavigationService::PushOptions options;
    options.durationMs = durationMs;
    appNavigation().pushPage(page, options);
}

void pushLoginScreen() {
    constexpr int kLoginFadeMs = 500;
    if (testOpener()) return testOpener()(routes::login, kLoginFadeMs);
    pushLoginPage();
}

}  // namespace account
