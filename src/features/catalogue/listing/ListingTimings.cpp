#include "features/catalogue/listing/ListingTimings.h"

ListingTimings& listingTimings() {
    static ListingTimings timings;
    return timings;
}
