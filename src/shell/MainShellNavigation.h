#pragma once

#include "shell/MenuOpenForwarder.h"

#include <QFuture>

class NavigationService;

namespace shell {

// Pushes the login screen on the root navigator with a 500 ms fade; completes
// when its route closes, whatever its result.
QFuture<void> pushLoginScreen(NavigationService& navigation);

// The navigation bars' tab actions over the real navigation and session.
NavTabActions makeNavTabActions(NavigationService& navigation);

}  // namespace shell
