#include "features/catalogue/home/HomeTimings.h"

HeroSliderTimings& heroSliderTimings() {
    static HeroSliderTimings timings;
    return timings;
}
