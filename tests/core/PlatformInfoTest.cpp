/*
 * Checks the desktop flags and the device type chosen from the window's width: mobile below 600,
 * tablet from 600, desktop from 1100.
 */
#include "core/PlatformInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(PlatformInfo, DesktopDefaultsAndDeviceTypeUpdates) {
    PlatformInfo info;
    EXPECT_TRUE(info.isDesktopPlatform);
    EXPECT_TRUE(info.isDesktop());
    EXPECT_FALSE(info.isMobilePlatform);
    EXPECT_EQ(info.currentDeviceType, DeviceType::mobile);
    struct Step {
        double width;
        DeviceType type;
        bool changed;
    };
    const Step steps[] = {{599, DeviceType::mobile, false},   {600, DeviceType::tablet, true},
                          {1099, DeviceType::tablet, false},  {1100, DeviceType::desktop, true},
                          {1920, DeviceType::desktop, false}, {320, DeviceType::mobile, true}};
    // The steps build on each other: 599 reports no change because info starts as mobile, while
    // 320 reports one because the step before left it at desktop.
    for (const auto& s : steps) {
        EXPECT_EQ(info.updateDeviceType(QSizeF(s.width, 700)), s.changed) << s.width;
        EXPECT_EQ(info.currentDeviceType, s.type) << s.width;
    }
    EXPECT_EQ(&PlatformInfo::instance(), &PlatformInfo::instance());
}

}  // namespace
