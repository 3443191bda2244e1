/*
 * Maps a device type to the poster card's width and derives the height from it; the widget
 * overloads first find the device type and then use the same two functions.
 */
#include "ui/components/PosterCardSize.h"

#include "ui/foundation/ResponsiveLayout.h"

namespace {
// Height over width: a 160 wide card is 259 high.
constexpr double kHeightRatio = 1.61875;
}

double posterCardWidth(DeviceType type) {
    switch (type) {
    case DeviceType::mobile: return 160;
    case DeviceType::tablet: return 172;
    case DeviceType::desktop: return 184;
    }
    return 184;
}

double posterCardHeight(DeviceType type) { return posterCardWidth(type) * kHeightRatio; }
double posterCardWidth(const QWidget* context) { return posterCardWidth(deviceTypeOf(context)); }
double posterCardHeight(const QWidget* context) { return posterCardHeight(deviceTypeOf(context)); }
