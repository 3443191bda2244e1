/*
 * Runs the root widget with its navigator and checks language direction, font, theme colour,
 * device type and the shell's layout. Each test creates a NavController, a NavigationService on it
 * and then the RootApp, whose builder supplies the first page; the locals are destroyed in
 * reverse, so the app goes before what it works with. After showing or resizing, the tests wait
 * for the window to settle before reading sizes or pixels. Text position is measured on a grabbed
 * picture, since layout flags alone do not show where the ink lands.
 */
#include "app/RootApp.h"
#include "core/PlatformInfo.h"
#include "shell/DesktopSideNav.h"
#include "shell/MainShell.h"
#include "shell/MobileBottomNav.h"
#include "support/SettledWindow.h"
#include "support/TestSupport.h"
#include "support/WaitsForLayout.h"
#include "ui/components/PlaceholderPages.h"
#include "ui/foundation/NavigationTimings.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Theme.h"
#include "ui/navigation/NavController.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRoute.h"
#include "ui/navigation/TrackedScreenState.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A page with one Persian line, white on the page background.
QWidget* persianPage(QLabel** labelOut) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(48, 48, 48, 48);
    auto* label = new QLabel(QString::fromUtf8("سلام! به کاوورو خوش آمدید — فیلم و سریال"), page);
    QFont f = label->font();
    f.setPixelSize(36);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(pal);
    layout->addWidget(label);
    // Keeps the line at the top, so the lower part of the page stays empty for the background
    // check.
    layout->addStretch();
    *labelOut = label;
    return page;
}

// The leftmost and rightmost columns holding light pixels in `r` of `img`.
std::pair<int, int> inkColumns(const QImage& img, const QRect& r) {
    // Starting values that any light pixel replaces. With no ink they are returned as they are,
    // for example {1200, -1} for a picture 1200 px wide, so a negative right means that nothing
    // was drawn.
    int left = img.width(), right = -1;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) > 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}
}  // namespace

TEST(RootAppTest, DarkRightToLeftRootWithTheRegisteredFace) {
    NavigationTimings fast;
    fast.playbackScale = 0.02;
    // Shortens transitions for this test; the scoped object has to outlive the app that uses the
    // timings.
    ScopedNavigationTimings scopedTimings(fast);
    NavController nav;
    NavigationService service(nav);

    RootApp app([] { return new QWidget; });
    app.resize(1200, 700);
    app.show();
    ASSERT_TRUE(waitForSettledWindow(&app));

    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(app.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(app.windowTitle(), QStringLiteral("Kavoro"));
    // The default locale stays English although the layout runs right to left: the direction is
    // set separately and not derived from the locale.
    EXPECT_EQ(QLocale().name(), QStringLiteral("en_US"));
    ASSERT_NE(app.rootNavigator(), nullptr);
    EXPECT_EQ(service.rootNavigatorState(), app.rootNavigator());
    EXPECT_EQ(app.rootNavigator()->depth(), 1);
    EXPECT_EQ(ResponsiveScope::of(app.rootNavigator()), app.responsiveScope());
    EXPECT_EQ(PlatformInfo::instance().currentDeviceType, DeviceType::desktop);

    // A page pushed later reads right to left and is drawn in the registered face.
    QLabel* label = nullptr;
    // The label is filled in while the argument is evaluated, so it is valid as soon as pushPage
    // has been called.
    service.pushPage(persianPage(&label), {.rootNavigator = true, .durationMs = std::nullopt});
    ASSERT_TRUE(waitUntil([&] { return !app.rootNavigator()->isTransitioning(); }));
    ASSERT_TRUE(waitForSettledWindow(&app));
    EXPECT_EQ(label->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(label->font().family(), theme::kFontFamily);
    // QFont holds the family that was asked for, QFontInfo the one really used. The latter must be
    // among the substitutes registered for the theme's family, otherwise the text fell back to
    // some other font.
    const QString face = QFontInfo(label->font()).family();
    EXPECT_TRUE(QFont::substitutes(theme::kFontFamily).contains(face, Qt::CaseInsensitive)) << face.toStdString();

    const QImage shot = app.grab().toImage();
    shot.save(testPicturePath(QStringLiteral("rootapp-persian.png")));
    // The page background where nothing is drawn.
    EXPECT_EQ(shot.pixelColor(5, shot.height() - 5).rgb(), QColor::fromRgb(theme::kBackground).rgb());
    // The line starts at the right edge: its ink ends near the right margin
    // and leaves the left side empty.
    const QRect labelRect(label->mapTo(&app, QPoint(0, 0)), label->size());
    const auto [left, right] = inkColumns(shot, labelRect);
    ASSERT_GE(right, 0) << "no text drawn";
    // If the page fills the 1200 px window, its 48 px margins put the label at columns 48 to 1151,
    // so the ink must reach past 1131 and start after 148.
    EXPECT_GT(right, labelRect.right() - 20);
    EXPECT_GT(left, labelRect.left() + 100);
}

TEST(RootAppTest, DeviceTypeFollowsTheWidth) {
    NavController nav;
    NavigationService service(nav);
    RootApp app([] { return new QWidget; });
    app.resize(1200, 700);
    app.show();
    ASSERT_TRUE(waitForSettledWindow(&app));
    struct Case {
        int width;
        DeviceType type;
    };
    // The widths sit on both sides of the limits at 1100 and below 600. Starting from 1200, each
    // step also changes the device type, so a value left over from the previous width cannot pass.
    const Case cases[] = {
        {800, DeviceType::tablet}, {599, DeviceType::mobile}, {1100, DeviceType::desktop}, {1099, DeviceType::tablet}};
    for (const auto& c : cases) {
        ASSERT_TRUE(resizeAndSettle(&app, QSize(c.width, 700)));
        EXPECT_EQ(PlatformInfo::instance().currentDeviceType, c.type) << c.width;
        // The type is published in two places, and both have to follow the same resize.
        EXPECT_EQ(app.responsiveScope()->data().deviceType, c.type) << c.width;
    }
}

// One resize is enough: the shell takes the layout of the new width at once,
// both ways (it used to keep the previous one until a second resize).
TEST(RootAppTest, TheShellFollowsASingleResizeAcrossLayouts) {
    NavigationTimings fast;
    fast.playbackScale = 0.02;
    ScopedNavigationTimings scopedTimings(fast);
    RealPagesAfterwards restore;
    registerPlaceholderPages();
    NavController nav;
    // The override is a global pointer to a local object, so it has to be cleared before that
    // object dies. The guard below is declared after nav and so runs before nav is destroyed, even
    // when an ASSERT leaves the test early.
    TrackedScreenState::setNavControllerOverride(&nav);
    struct NoOverrideAfterwards {
        ~NoOverrideAfterwards() { TrackedScreenState::setNavControllerOverride(nullptr); }
    } unset;
    NavigationService service(nav);
    shell::MainShell* shell = nullptr;
    RootApp app([&]() -> QWidget* {
        // Kept in the outer variable so that the test can question the shell directly; it is set
        // once the app has called the builder.
        shell = new shell::MainShell(service, 2);
        return shell;
    });
    app.resize(1400, 800);
    app.show();
    ASSERT_TRUE(waitForSettledWindow(&app));
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(shell->isDesktopLayout());

    // Exactly one resize: a second one would hide a shell that reacts a step late.
    ASSERT_TRUE(resizeAndSettle(&app, QSize(420, 800)));
    EXPECT_FALSE(shell->isDesktopLayout());
    EXPECT_FALSE(shell->sideNav()->isVisible());
    EXPECT_TRUE(shell->bottomNav()->isVisible());
    // Without the side navigation the pages get the full width.
    EXPECT_EQ(shell->pageArea()->width(), 420);
    app.grab().save(testPicturePath(QStringLiteral("shell-after-one-resize-420.png")));

    ASSERT_TRUE(resizeAndSettle(&app, QSize(1400, 800)));
    EXPECT_TRUE(shell->isDesktopLayout());
    EXPECT_TRUE(shell->sideNav()->isVisible());
    EXPECT_FALSE(shell->bottomNav()->isVisible());
    // In the desktop layout 260 px go to the side, which leaves 1140 px for the pages.
    EXPECT_EQ(shell->pageArea()->width(), 1400 - 260);
    app.grab().save(testPicturePath(QStringLiteral("shell-after-one-resize-1400.png")));
}
