#pragma once

#include "core/DeviceType.h"

#include <QSizeF>

// What kind of machine the client runs on, and the layout class of its window.
class PlatformInfo {
public:
    static PlatformInfo& instance();

    bool isDesktopPlatform = true;
    bool isMobilePlatform = false;
    bool isDesktop() const { return isDesktopPlatform; }
    DeviceType currentDeviceType = DeviceType::mobile;

    // Stores the device type of the size's width; answers whether it changed.
    bool updateDeviceType(const QSizeF& size);
    bool updateDeviceType(double width);
};
