#pragma once

#include <QString>

namespace account {

// The step the login screen shows, in index order.
enum class AuthStep {
    initial = 0,  // choice of login method
    fastLoginPolling = 1,  // waiting for Start in the bot
    enterUsername = 2,  // Telegram id entry
    enterCode = 3,  // the 5-digit code with its count-down
};

// "AuthStep.initial", "AuthStep.fastLoginPolling", ...
QString authStepName(AuthStep step);

}  // namespace account
