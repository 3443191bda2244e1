/*
 * Holds the one shared set of durations, built on first use and handed out by mutable reference.
 */
#include "features/lists/common/ListTimings.h"

namespace lists {

ListTimings& listTimings() {
    static ListTimings timings;
    return timings;
}

}  // namespace lists
