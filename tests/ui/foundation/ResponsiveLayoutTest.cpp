/*
 * Pins down the numbers of the responsive layout and the way a ResponsiveScope hands them out. The
 * first tests call free functions on ResponsiveData::forSize, which need no widgets. The later
 * ones resize a scope and check its data, its signals, its listeners and the device type it stores
 * in the shared PlatformInfo instance. On desktop, 260 goes off the window width before the
 * padding on each side, which explains most of the expected values.
 */
#include "ui/foundation/ResponsiveLayout.h"
#include "core/PlatformInfo.h"
#include "support/TestSupport.h"
#include "support/WaitsForPosted.h"
#include "ui/foundation/ResponsiveScope.h"

#include <gtest/gtest.h>
#include <QList>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QWidget>

// Each limit belongs to the larger class: 600 is already tablet and 1100 already desktop.
TEST(ResponsiveLayout, DeviceTypeBoundaries) {
    struct Case {
        double width;
        DeviceType type;
    };
    const Case cases[] = {{599, DeviceType::mobile},
                          {600, DeviceType::tablet},
                          {1099, DeviceType::tablet},
                          {1100, DeviceType::desktop},
                          {0, DeviceType::mobile}};
    for (const auto& c : cases) {
        EXPECT_EQ(ResponsiveData::forSize({c.width, 700}).deviceType, c.type) << c.width;
    }
}

TEST(ResponsiveLayout, GridColumnsForWidth) {
    struct Case {
        double width;
        int columns;
    };
    // 1920: usable 1564 capped to 1400 -> 7; 1200: 844 -> 4; 1100: 744 -> 3 raised to 4;
    // 800 (tablet): 736 -> 3; 400 (mobile): 360 -> 1 raised to 2; tiny widths give the minimum.
    const Case cases[] = {{1920, 7}, {1200, 4}, {1100, 4}, {800, 3}, {400, 2}, {30, 2}, {3000, 7}};
    // The usable width is the window less 260 + 2 * 48 on desktop, 2 * 32 on tablet and 2 * 20 on
    // mobile. At 30 it is negative, 30 - 40 = -10, and still gives 2; at 3000 the 2644 left is
    // capped to 1400, so it gives 7 just as 1920 does.
    for (const auto& c : cases) EXPECT_EQ(gridColumnsForWidth(c.width), c.columns) << c.width;
}

TEST(ResponsiveLayout, PaddingAndContentWidths) {
    struct Case {
        double width;
        double padding;
        double content;
        double inner;
    };
    // For 1200 the content is 1200 - 260 = 940 and the inner width 940 - 2 * 48 = 844. Tablet and
    // mobile keep the full window as content and lose only the padding.
    const Case cases[] = {{400, 20, 400, 360}, {800, 32, 800, 736}, {1200, 48, 940, 844}};
    for (const auto& c : cases) {
        const auto d = ResponsiveData::forSize({c.width, 700});
        EXPECT_EQ(horizontalPaddingFor(d.deviceType), c.padding) << c.width;
        EXPECT_EQ(contentWidthOf(d), c.content) << c.width;
        EXPECT_EQ(innerContentWidthOf(d), c.inner) << c.width;
    }
}

TEST(ResponsiveLayout, CenteringPaddingCapsContentAt1400) {
    // 2000 wide: inner 2000 - 260 - 96 = 1644, extra 244, padding 48 + 122.
    EXPECT_DOUBLE_EQ(centeringPaddingFor(ResponsiveData::forSize({2000, 900})), 170);
    // The inner width of 844 is below the cap, so nothing is added to the plain padding of 48; the
    // surplus must not go negative.
    EXPECT_DOUBLE_EQ(centeringPaddingFor(ResponsiveData::forSize({1200, 900})), 48);
    EXPECT_DOUBLE_EQ(centeringPaddingFor(ResponsiveData::forSize({1756, 900})), 48);  // inner exactly 1400
}

TEST(ResponsiveLayout, ColumnsForItemWidth) {
    // Item 340, spacing 20, minimum 2, maximum 4; the window widths give the usable widths named.
    struct Case {
        double windowWidth;
        double usable;
        int columns;
    };
    // The count is floor((usable + 20) / 360), because n items need only n - 1 gaps: 1060 gives
    // 1080 / 360 = 3 exactly. For 2044 it is floor(5.73) = 5, cut to the maximum of 4 here but
    // left at 5 in the last check.
    const Case cases[] = {
        {1416, 1060, 3},  // desktop: 1416 - 260 - 96
        {1776, 1420, 4},  // the maximum
        {2400, 2044, 4}, {764, 700, 2},  // tablet: floor(720 / 360)
        {40, 0, 2},  // mobile: nothing usable -> minimum
        {20, -20, 2},
    };
    for (const auto& c : cases) {
        const auto d = ResponsiveData::forSize({c.windowWidth, 700});
        // Stops at once if the usable width is not the one named, as the column count would then
        // be testing another case.
        ASSERT_DOUBLE_EQ(innerContentWidthOf(d), c.usable) << c.windowWidth;
        EXPECT_EQ(columnsForItemWidth(d, 2, 340, 20, 4), c.columns) << c.usable;
    }
    // Without a maximum the count grows.
    EXPECT_EQ(columnsForItemWidth(ResponsiveData::forSize({2400, 700}), 2, 340, 20), 5);
}

TEST(ResponsiveScopeTest, NotifiesOnlyWhenDeviceTypeOrColumnsChange) {
    QWidget window;
    auto* scope = new ResponsiveScope(&window);
    window.resize(1300, 700);
    scope->resize(1300, 700);
    window.show();
    // The spies are attached after the first sizing, so the signals it caused are not counted.
    QSignalSpy layoutSpy(scope, &ResponsiveScope::layoutChanged);
    QSignalSpy sizeSpy(scope, &ResponsiveScope::windowSizeChanged);

    scope->resize(1320, 700);  // desktop, 4 columns both
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_EQ(layoutSpy.count(), 0);
    // At least one and not exactly one: the test does not fix how often a size change is reported.
    EXPECT_GE(sizeSpy.count(), 1);
    EXPECT_EQ(scope->data().windowSize.width(), 1320);

    scope->resize(1900, 700);  // 7 columns
    // Checked right after the resize, so a layout change must be signalled within it and not
    // posted for later.
    EXPECT_EQ(layoutSpy.count(), 1);
    EXPECT_EQ(scope->data().gridColumns, 7);

    scope->resize(800, 700);  // tablet
    EXPECT_EQ(layoutSpy.count(), 2);
    EXPECT_EQ(scope->data().deviceType, DeviceType::tablet);
    // PlatformInfo is shared by the whole process and keeps its value between tests, so it is read
    // only after a resize made here.
    EXPECT_EQ(PlatformInfo::instance().currentDeviceType, DeviceType::tablet);

    scope->resize(500, 700);
    EXPECT_EQ(scope->data().deviceType, DeviceType::mobile);
    EXPECT_EQ(PlatformInfo::instance().currentDeviceType, DeviceType::mobile);
    scope->resize(1100, 700);
    EXPECT_EQ(PlatformInfo::instance().currentDeviceType, DeviceType::desktop);
}

TEST(ResponsiveScopeTest, WidgetHelpersReadTheNearestScopeAndListenersHearLayoutChanges) {
    QWidget window;
    auto* scope = new ResponsiveScope(&window);
    scope->resize(2000, 800);
    auto* inner = new QWidget;
    scope->setChild(inner);
    auto* leaf = new QWidget(inner);
    int heard = 0;
    ResponsiveScope::listen(leaf, [&] { ++heard; });
    window.show();
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    // Showing the window may already have called the listener, so the count starts afresh.
    heard = 0;

    EXPECT_EQ(ResponsiveScope::of(leaf), scope);
    EXPECT_TRUE(isDesktop(leaf));
    EXPECT_EQ(gridColumnsOf(leaf), 7);
    EXPECT_DOUBLE_EQ(centeringPaddingFor(leaf), 170);
    EXPECT_DOUBLE_EQ(screenWidthOf(leaf), 2000);
    // The child given to setChild fills the scope.
    EXPECT_EQ(inner->size(), scope->size());

    // Still desktop, and still 7 columns since the usable width stays above the 1400 cap, so the
    // listener must stay silent.
    scope->resize(2010, 800);
    EXPECT_EQ(heard, 0);
    scope->resize(590, 800);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(isMobile(leaf));
    EXPECT_DOUBLE_EQ(horizontalPaddingFor(leaf), 20);
}

namespace {
// Remembers the device type its scope gives while it takes each new size.
class SizeWatcher : public QWidget {
public:
    QList<DeviceType> seen;

protected:
    // Asks for the type during the resize itself, which exposes a scope that resizes its child
    // before updating its own data.
    void resizeEvent(QResizeEvent*) override { seen << deviceTypeOf(this); }
};
}  // namespace

TEST(ResponsiveScopeTest, AChildLaysOutWithTheDeviceTypeOfItsNewSize) {
    QWidget window;
    auto* scope = new ResponsiveScope(&window);
    auto* child = new SizeWatcher;
    scope->setChild(child);
    scope->resize(1400, 800);
    window.show();
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    struct Step {
        int width;
        DeviceType type;
    };
    // Single jumps across two classes each way.
    const Step steps[] = {
        {420, DeviceType::mobile}, {1400, DeviceType::desktop}, {800, DeviceType::tablet}, {420, DeviceType::mobile}};
    for (const auto& s : steps) {
        // Cleared for each step, so first() and last() both belong to this resize.
        child->seen.clear();
        scope->resize(s.width, 800);
        ASSERT_FALSE(child->seen.isEmpty()) << s.width;
        EXPECT_EQ(child->seen.last(), s.type) << s.width;
        // Even the first resize event of a step must see the new type; a pass with the old type
        // corrected by a second one would fail here.
        EXPECT_EQ(child->seen.first(), s.type) << s.width;
        EXPECT_EQ(PlatformInfo::instance().currentDeviceType, s.type) << s.width;
    }
}
