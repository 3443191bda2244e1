/*
 * Keeps one shared, changeable set of timings, created on first use.
 */
#include "features/catalogue/home/HomeTimings.h"

namespace catalogue {

HeroSliderTimings& heroSliderTimings() {
    static HeroSliderTimings timings;
    return timings;
}

}  // namespace catalogue
