#pragma once

#include <QString>

namespace player {

// The outcome of handing an address to an external program or the browser.
enum class ExternalLaunchResult {
    launched,  // the program started, or the browser took the address
    notInstalled,  // nothing could be started
    unsupported,  // the requested player is not offered on this system
};

// "ExternalLaunchResult.launched" and so on.
QString toString(ExternalLaunchResult result);

}  // namespace player
