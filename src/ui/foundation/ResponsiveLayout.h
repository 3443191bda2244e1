#pragma once

#include "core/DeviceType.h"

#include <optional>
#include <QSizeF>
#include <type_traits>

class QWidget;

// What the responsive scope hands to every page.
struct ResponsiveData {
    DeviceType deviceType = DeviceType::desktop;
    QSizeF windowSize;
    int gridColumns = 4;

    static ResponsiveData forSize(const QSizeF& size);
    // Pages rebuild only when one of these differs.
    bool sameLayoutAs(const ResponsiveData& other) const {
        return deviceType == other.deviceType && gridColumns == other.gridColumns;
    }
};

// --- pure forms (device type / window width)
int gridColumnsForWidth(double width);
double horizontalPaddingFor(DeviceType type);  // 20 / 32 / 48
int minimumGridColumnsFor(DeviceType type);  // 2 / 3 / 4
double contentWidthOf(const ResponsiveData& data);  // desktop: width - 260
double innerContentWidthOf(const ResponsiveData& data);  // content width - 2 x padding
double centeringPaddingFor(const ResponsiveData& data);  // padding + half of what exceeds 1400
int columnsForItemWidth(const ResponsiveData& data, int minColumns, double itemWidth, double spacing,
                        std::optional<int> maxColumns = std::nullopt);

// --- forms on a widget: the nearest ResponsiveScope above it (without one,
// the widget's window size stands in).
ResponsiveData responsiveDataOf(const QWidget* widget);
DeviceType deviceTypeOf(const QWidget* widget);
bool isDesktop(const QWidget* widget);
bool isMobile(const QWidget* widget);
int gridColumnsOf(const QWidget* widget);
double screenWidthOf(const QWidget* widget);
double contentWidthOf(const QWidget* widget);
double innerContentWidthOf(const QWidget* widget);
double horizontalPaddingFor(const QWidget* widget);
double centeringPaddingFor(const QWidget* widget);
int columnsForItemWidth(const QWidget* widget, int minColumns, double itemWidth, double spacing,
                        std::optional<int> maxColumns = std::nullopt);

// A value by device type: the desktop value on desktops, the tablet value on
// tablets when one is given (else the mobile value), the mobile value on mobiles.
template <typename T>
T responsiveValue(DeviceType type, T desktop, T mobile, std::type_identity_t<std::optional<T>> tablet = std::nullopt) {
    switch (type) {
    case DeviceType::desktop: return desktop;
    case DeviceType::tablet: return tablet ? *tablet : mobile;
    case DeviceType::mobile: break;
    }
    return mobile;
}
template <typename T>
T responsiveValue(const QWidget* widget, T desktop, T mobile,
                  std::type_identity_t<std::optional<T>> tablet = std::nullopt) {
    return responsiveValue(deviceTypeOf(widget), desktop, mobile, tablet);
}
