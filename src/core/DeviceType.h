#pragma once

#include <QString>

// The layout class of the window, by its width in logical pixels.
enum class DeviceType { mobile, tablet, desktop };

inline DeviceType deviceTypeForWidth(double width) {
    if (width >= 1100) return DeviceType::desktop;
    if (width >= 600) return DeviceType::tablet;
    return DeviceType::mobile;
}

// "DeviceType.mobile", "DeviceType.tablet", "DeviceType.desktop".
inline QString deviceTypeName(DeviceType t) {
    switch (t) {
    case DeviceType::mobile: return QStringLiteral("DeviceType.mobile");
    case DeviceType::tablet: return QStringLiteral("DeviceType.tablet");
    case DeviceType::desktop: return QStringLiteral("DeviceType.desktop");
    }
    return {};
}
