/*
 * Passes an account route to the opener set for tests, or, when none is set, only logs the route
 * and drops the duration.
 */
#include "account/common/AccountNavigation.h"

#include "core/AppServices.h"
#include "core/Log.h"

namespace {
AccountRouteOpener& testOpener() {
    static AccountRouteOpener opener;
    return opener;
}
}  // namespace

void setAccountRouteOpenerForTests(AccountRouteOpener opener) { testOpener() = std::move(opener); }

void pushAccountRoute(const QString& route, std::optional<int> durationMs) {
    if (testOpener()) return testOpener()(route, durationMs);
    logLine(QStringLiteral("Account page not available yet: ") + route);
}
