#pragma once

#include <QtGlobal>

namespace account {

// Every interval of the chat-bot login, in one place; tests shorten them.
struct LoginTimings {
    qint64 codeWindowMs = 300000;  // a sent code stays pending (and blocks a resend) this long
    int countdownTickMs = 1000;  // the pending code's count-down
    int fastLoginPollMs = 3000;  // the fast-login check
    qint64 fastLoginWindowMs = 300000;  // a fast-login code is asked about this long, then polling ends
};

// The values the client runs with.
const LoginTimings& defaultLoginTimings();

}  // namespace account
