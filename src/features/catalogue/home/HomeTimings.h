#pragma once

#include "core/ScopedOverride.h"

namespace catalogue {

// Every interval of the home feed's views, in one place; tests shorten them.
struct HeroSliderTimings {
    int rotationMs = 5000;  // one slide to the next
    int crossFadeMs = 500;  // pictures of two slides
    int dotsMs = 300;  // size and colour of the dots
};

// The process-wide values the sliders are built with.
HeroSliderTimings& heroSliderTimings();
using ScopedHeroSliderTimings = ScopedOverride<HeroSliderTimings, heroSliderTimings>;

}  // namespace catalogue
