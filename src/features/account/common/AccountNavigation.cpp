#include "features/account/common/AccountNavigation.h"

#include "core/AppServices.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"

#include <QWidget>

namespace {
AccountRouteOpener& testOpener() {
    static AccountRouteOpener opener;
    return opener;
}
}  // namespace

void setAccountRouteOpenerForTests(AccountRouteOpener opener) { testOpener() = std::move(opener); }

void pushAccountRoute(const QString& route, std::optional<int> durationMs) {
    if (testOpener()) return testOpener()(route, durationMs);
    AppServices& services = AppServices::instance();
    if (!services.navigationService.isSet()) return;
    QWidget* page = createPage(route);
    if (!page) return;
    NavigationService::PushOptions options;
    options.durationMs = durationMs;
    services.navigationService->pushPage(page, options);
}

void pushLoginScreen() {
    constexpr int kLoginFadeMs = 500;
    if (testOpener()) return testOpener()(routes::login, kLoginFadeMs);
    AppServices& services = AppServices::instance();
    if (!services.navigationService.isSet()) return;
    if (QWidget* page = createPage(routes::login))
        services.navigationService->pushPage(page, NavigationService::PushOptions{true, kLoginFadeMs});
}
