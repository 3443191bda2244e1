/*
 * Holds the one shared set of default login intervals, built on first use.
 */
#include "features/account/login/LoginTimings.h"

namespace account {

const LoginTimings& defaultLoginTimings() {
    static const LoginTimings timings;
    return timings;
}

}  // namespace account
