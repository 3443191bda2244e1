/*
 * Keeps the window's layout class in one process-wide object; an update tells the caller whether
 * the width crossed into another class.
 */
#include "core/PlatformInfo.h"

PlatformInfo& PlatformInfo::instance() {
    static PlatformInfo info;
    return info;
}

bool PlatformInfo::updateDeviceType(double width) {
    const DeviceType t = deviceTypeForWidth(width);
    const bool changed = t != currentDeviceType;
    currentDeviceType = t;
    return changed;
}

bool PlatformInfo::updateDeviceType(const QSizeF& size) { return updateDeviceType(size.width()); }
