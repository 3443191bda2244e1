/*
 * Builds the one shared set of timings on first call and returns it by reference, so changes reach
 * later readers.
 */
#include "features/catalogue/listing/ListingTimings.h"

namespace catalogue {

ListingTimings& listingTimings() {
    static ListingTimings timings;
    return timings;
}

}  // namespace catalogue
