/*
 * Maps each launch outcome to a fixed text.
 */
#include "features/player/external/ExternalLaunchResult.h"

namespace player {

QString toString(ExternalLaunchResult result) {
    switch (result) {
    case ExternalLaunchResult::launched: return QStringLiteral("ExternalLaunchResult.launched");
    case ExternalLaunchResult::notInstalled: return QStringLiteral("ExternalLaunchResult.notInstalled");
    case ExternalLaunchResult::unsupported: return QStringLiteral("ExternalLaunchResult.unsupported");
    }
    // Reached only by a value outside the three enumerators, such as one cast from an integer,
    // which then reads as notInstalled.
    return QStringLiteral("ExternalLaunchResult.notInstalled");
}

}  // namespace player
