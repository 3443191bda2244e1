#include "shell/MainShellTimings.h"

MainShellTimings& mainShellTimings() {
    static MainShellTimings timings;
    return timings;
}
