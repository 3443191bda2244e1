#pragma once

#include <functional>
#include <optional>
#include <QString>

namespace account {

// Opens another page of the client by its page key (the page registry's
// routes) on the nested navigator, as the account screens' shortcuts,
// buttons and cards do. `durationMs` none: the default transition.
void pushAccountRoute(const QString& route, std::optional<int> durationMs = std::nullopt);

// The login screen over the whole shell (its top bar and menus included), faded in
// over 500 ms as the shell itself opens it.
void pushLoginScreen();

// Tests: every push goes to `opener` instead (empty restores the navigator).
using AccountRouteOpener = std::function<void(const QString& route, std::optional<int> durationMs)>;
void setAccountRouteOpenerForTests(AccountRouteOpener opener);

}  // namespace account
