#pragma once

#include "core/ScopedOverride.h"

namespace lists {

// The durations of the help pages; the defaults are the real values.
struct HelpTimings {
    int itemToggleMs = 200;  // an item opening or closing
};
HelpTimings& helpTimings();
using ScopedHelpTimings = ScopedOverride<HelpTimings, helpTimings>;

}  // namespace lists
