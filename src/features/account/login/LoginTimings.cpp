#include "features/account/login/LoginTimings.h"

const LoginTimings& defaultLoginTimings() {
    static const LoginTimings timings;
    return timings;
}
