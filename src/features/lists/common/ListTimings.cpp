#include "features/lists/common/ListTimings.h"

ListTimings& listTimings() {
    static ListTimings timings;
    return timings;
}
