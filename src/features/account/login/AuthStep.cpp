/*
 * Gives each of the four login steps handled here a fixed text name.
 */
#include "features/account/login/AuthStep.h"

namespace account {

QString authStepName(AuthStep step) {
    switch (step) {
    case AuthStep::initial: return QStringLiteral("AuthStep.initial");
    case AuthStep::fastLoginPolling: return QStringLiteral("AuthStep.fastLoginPolling");
    case AuthStep::enterUsername: return QStringLiteral("AuthStep.enterUsername");
    case AuthStep::enterCode: return QStringLiteral("AuthStep.enterCode");
    }
    // Reached only by a value outside the cases above, which then reads as the initial step.
    return QStringLiteral("AuthStep.initial");
}

}  // namespace account
