/*
 * Turns a window size into layout figures: device type, grid columns, paddings and content widths.
 * The pure functions work on a width, a device type or a ResponsiveData. The widget forms first
 * obtain a ResponsiveData through responsiveDataOf() and then call the pure ones, so both give the
 * same answer for the same size. On desktops the side navigation's width is taken off before the
 * paddings.
 */
#include "ui/foundation/ResponsiveLayout.h"

#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Theme.h"

#include <algorithm>
#include <cmath>
#include <QWidget>

ResponsiveData ResponsiveData::forSize(const QSizeF& size) {
    ResponsiveData d;
    d.windowSize = size;
    d.deviceType = deviceTypeForWidth(size.width());
    d.gridColumns = gridColumnsForWidth(size.width());
    return d;
}

double horizontalPaddingFor(DeviceType type) {
    switch (type) {
    case DeviceType::desktop: return theme::kPaddingDesktop;
    case DeviceType::tablet: return theme::kPaddingTablet;
    case DeviceType::mobile: return theme::kPaddingMobile;
    }
    return theme::kPaddingMobile;
}

int minimumGridColumnsFor(DeviceType type) {
    switch (type) {
    case DeviceType::desktop: return 4;
    case DeviceType::tablet: return 3;
    case DeviceType::mobile: return 2;
    }
    return 2;
}

// Takes the side navigation (desktop only) and both paddings off the width, caps the rest, then
// counts columns. A desktop 1920 wide leaves 1920 - 260 - 96 = 1564, capped to 1400, and 1415 /
// 200 rounds down to 7.
int gridColumnsForWidth(double width) {
    const DeviceType type = deviceTypeForWidth(width);
    const int minimum = minimumGridColumnsFor(type);
    double usable = width;
    if (type == DeviceType::desktop) usable -= theme::kDesktopSideNavWidth;
    usable -= 2 * horizontalPaddingFor(type);
    if (usable > theme::kMaxContentWidth) usable = theme::kMaxContentWidth;
    // A window narrower than its paddings, or one with no size yet, still gets the minimum, so
    // callers never divide by zero columns.
    if (usable <= 0) return minimum;
    return std::max(minimum, static_cast<int>(std::floor((usable + 15) / 200)));
}

double contentWidthOf(const ResponsiveData& data) {
    const double w = data.windowSize.width();
    return data.deviceType == DeviceType::desktop ? w - theme::kDesktopSideNavWidth : w;
}

double innerContentWidthOf(const ResponsiveData& data) {
    return contentWidthOf(data) - 2 * horizontalPaddingFor(data.deviceType);
}

// Splits the width beyond the maximum evenly between both sides. At 1920 on a desktop the inner
// width is 1564, so 164 is left over and each side gets 48 + 82 = 130.
double centeringPaddingFor(const ResponsiveData& data) {
    const double padding = horizontalPaddingFor(data.deviceType);
    const double extra = innerContentWidthOf(data) - theme::kMaxContentWidth;
    return extra > 0 ? padding + extra / 2 : padding;
}

int columnsForItemWidth(const ResponsiveData& data, int minColumns, double itemWidth, double spacing,
                        std::optional<int> maxColumns) {
    const double usable = innerContentWidthOf(data);
    if (usable <= 0) return minColumns;
    const double step = itemWidth + spacing;
    // A row of n items has only n - 1 gaps, so one spacing is added before dividing. With 980
    // usable, items of 180 and gaps of 20, 1000 / 200 gives 5, which fit exactly; without the
    // added gap the answer would be 4.
    int count = step > 0 ? static_cast<int>(std::floor((usable + spacing) / step)) : minColumns;
    if (count < minColumns) count = minColumns;
    // Applied after the minimum, so the maximum wins if the two conflict.
    if (maxColumns && count > *maxColumns) count = *maxColumns;
    return count;
}

// A null widget outside any scope yields the data for an invalid size, not a crash.
ResponsiveData responsiveDataOf(const QWidget* widget) {
    if (ResponsiveScope* scope = ResponsiveScope::of(widget)) return scope->data();
    const QWidget* window = widget ? widget->window() : nullptr;
    return ResponsiveData::forSize(window ? QSizeF(window->size()) : QSizeF());
}

DeviceType deviceTypeOf(const QWidget* widget) { return responsiveDataOf(widget).deviceType; }
bool isDesktop(const QWidget* widget) { return deviceTypeOf(widget) == DeviceType::desktop; }
bool isMobile(const QWidget* widget) { return deviceTypeOf(widget) == DeviceType::mobile; }
int gridColumnsOf(const QWidget* widget) { return responsiveDataOf(widget).gridColumns; }
double screenWidthOf(const QWidget* widget) { return responsiveDataOf(widget).windowSize.width(); }
double contentWidthOf(const QWidget* widget) { return contentWidthOf(responsiveDataOf(widget)); }
double innerContentWidthOf(const QWidget* widget) { return innerContentWidthOf(responsiveDataOf(widget)); }
double horizontalPaddingFor(const QWidget* widget) { return horizontalPaddingFor(deviceTypeOf(widget)); }
double centeringPaddingFor(const QWidget* widget) { return centeringPaddingFor(responsiveDataOf(widget)); }
int columnsForItemWidth(const QWidget* widget, int minColumns, double itemWidth, double spacing,
                        std::optional<int> maxColumns) {
    return columnsForItemWidth(responsiveDataOf(widget), minColumns, itemWidth, spacing, maxColumns);
}
