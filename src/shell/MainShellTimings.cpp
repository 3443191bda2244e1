/*
 * Holds the one mutable timings object, created on first use.
 */
#include "shell/MainShellTimings.h"

namespace shell {

MainShellTimings& mainShellTimings() {
    static MainShellTimings timings;
    return timings;
}

}  // namespace shell
