#include "MainShellTestSupport.h"

#include "shell/DesktopSideNav.h"
#include "shell/DesktopTopBar.h"
#include "shell/MainShellController.h"
#include "shell/MainShellPages.h"
#include "shell/MobileBottomNav.h"
#include "shell/MobileMenuPage.h"
#include "shell/RootTabShell.h"
#include "shell/ScrollToTopButton.h"
#include "ui/foundation/NavigationTimings.h"
#include "ui/foundation/ShellAnimationController.h"
#include "ui/foundation/Snackbar.h"

#include <gtest/gtest.h>

using namespace shell;

namespace {

void tapBottomItem(MobileBottomNav* bar, int index) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->itemRect(index).center());
}

}  // namespace

TEST(MobileLayout, EightHundredWideShowsTheBottomBarMenuAndNoBackButton) {
    ShellHarness h(QSize(800, 700));
    MainShell* shell = h.shell;
    ASSERT_FALSE(shell->isDesktopLayout());
    EXPECT_FALSE(shell->sideNav()->isVisible());
    MobileBottomNav* bar = shell->bottomNav();
    ASSERT_TRUE(bar->isVisible());
    // 85 high, 20 from the side edges and the bottom.
    const QRect barRect = bar->itemRect(0).united(bar->itemRect(4)).translated(bar->pos());
    EXPECT_EQ(barRect.height(), 85);
    EXPECT_NEAR(barRect.left(), 20, 1);
    EXPECT_NEAR(barRect.right() + 1, 780, 1);
    EXPECT_EQ(barRect.bottom() + 1, 700 - 20);
    // Items from the right edge: menu, downloads, home, category, profile.
    EXPECT_GT(bar->itemRect(0).x(), bar->itemRect(1).x());
    EXPECT_GT(bar->itemRect(3).x(), bar->itemRect(4).x());
    EXPECT_EQ(bar->highlightedItem(), 2);
    EXPECT_EQ(shell->topBar()->height(), 110);
    EXPECT_EQ(shell->pageArea()->geometry(), QRect(0, 0, 800, 700));
    savePicture(h.window.get(), QStringLiteral("shell-mobile"));

    // A pushed page: the back button still never shows in this layout.
    shell->mobileMenu()->openMobileMenuEntry(shellpages::news);
    h.settle();
    EXPECT_EQ(h.nested()->depth(), 2);
    EXPECT_EQ(shell->topBar()->backAreaIdentity(), QStringLiteral("desktop-back-empty"));
    EXPECT_EQ(bar->highlightedItem(), -1);
    tapBottomItem(bar, 2);
    h.settle();
    EXPECT_EQ(h.nested()->depth(), 1);
    EXPECT_EQ(bar->highlightedItem(), 2);
}

TEST(MobileLayout, MenuSlidesOverThreeQuartersAndItsEntriesCloseItFirst) {
    ShellHarness h(QSize(800, 700));
    MainShell* shell = h.shell;
    MobileBottomNav* bar = shell->bottomNav();
    MobileMenuPage* menu = shell->mobileMenu();
    EXPECT_FALSE(menu->isVisible());
    shell->shellController()->toggleDashboard();
    tapBottomItem(bar, 0);  // opens the menu, closes the dashboard
    EXPECT_TRUE(shell->shellController()->mobileMenuOpen());
    EXPECT_FALSE(shell->shellController()->dashboardOpen());
    EXPECT_EQ(h.nav().shownTab(), 0);
    ASSERT_TRUE(waitUntil([&] { return !shell->shellController()->mobileMenuController()->isAnimating(); }, 2000));
    h.settle(30);
    EXPECT_EQ(menu->geometry(), QRect(200, 0, 600, 700));
    EXPECT_EQ(bar->highlightedItem(), 0);
    EXPECT_FALSE(menu->sectionsExpanded());
    savePicture(h.window.get(), QStringLiteral("shell-mobile-menu"));

    // "دسته بندی ها" pushes the categories page; it does not switch tabs.
    tap(menu->itemByLabel(QStringLiteral("دسته بندی ها")));
    EXPECT_FALSE(shell->shellController()->mobileMenuOpen());
    h.settle();
    EXPECT_EQ(h.nested()->depth(), 2);
    EXPECT_EQ(h.nav().currentTab(), 2);
    EXPECT_EQ(h.nested()->topRoute()->page()->objectName(), QStringLiteral("placeholder-category"));

    // A tab tap with the menu open closes it and switches.
    tapBottomItem(bar, 0);
    EXPECT_TRUE(shell->shellController()->mobileMenuOpen());
    tapBottomItem(bar, 1);
    EXPECT_FALSE(shell->shellController()->mobileMenuOpen());
    h.settle();
    EXPECT_EQ(h.nav().currentTab(), 1);
    EXPECT_EQ(h.nested()->depth(), 1);
    EXPECT_EQ(bar->highlightedItem(), 1);
}

TEST(MobileLayout, ScrollToTopSitsAboveTheBottomBar) {
    for (const bool desktop : {true, false}) {
        SCOPED_TRACE(desktop ? "desktop" : "mobile");
        ShellHarness h(desktop ? QSize(1400, 800) : QSize(800, 800));
        ScrollToTopButton* b = h.shell->scrollToTopButton();
        const int margin = (b->width() - ScrollToTopButton::kSize) / 2;
        const int squareBottom = b->geometry().bottom() + 1 - margin;
        EXPECT_EQ(800 - squareBottom, desktop ? 30 : 110);
        EXPECT_EQ(b->x() + margin, 20);
        EXPECT_FALSE(b->isShown());
    }
}

// The glow and shadow margins around the bottom bar and the scroll-to-top
// button are painted, but a press there reaches the page below.
TEST(MobileLayout, TransparentMarginsLetPressesThrough) {
    ShellHarness h(QSize(800, 800));
    MobileBottomNav* bar = h.shell->bottomNav();
    ScrollToTopButton* top = h.shell->scrollToTopButton();
    top->setShown(true);
    ASSERT_TRUE(waitUntil([&] { return top->scale() >= 1.0; }, 2000));
    h.settle(20);
    QWidget* window = h.window.get();
    auto hit = [&](QPoint p) { return window->childAt(p); };
    auto isChrome = [&](QWidget* w) {
        for (; w; w = w->parentWidget())
            if (w == bar || w == top || w == bar->shadow() || w == top->glow()) return true;
        return false;
    };
    // Where the bar and the red square are painted (20 from the sides and the
    // bottom; 20 from the left, 110 above the bottom), whatever the widgets' own size.
    const QRect barRect(20, 800 - 20 - MobileBottomNav::kHeight, 800 - 40, MobileBottomNav::kHeight);
    const QRect topRect(20, 800 - 110 - ScrollToTopButton::kSize, ScrollToTopButton::kSize, ScrollToTopButton::kSize);
    // Inside: the bar and the button take the press.
    EXPECT_EQ(hit(barRect.center()), bar);
    EXPECT_EQ(hit(topRect.center()), top);
    // In the margins: what lies below does.
    const QPoint margins[] = {barRect.topLeft() + QPoint(200, -8), barRect.bottomLeft() + QPoint(200, 8),
                              topRect.topLeft() + QPoint(-8, 25), topRect.topLeft() + QPoint(25, -10)};
    for (const QPoint& p : margins) EXPECT_FALSE(isChrome(hit(p))) << p.x() << "," << p.y();
    // The shadow and glow are still painted there.
    EXPECT_TRUE(bar->shadow()->isVisible());
    EXPECT_TRUE(top->glow()->isVisible());
    EXPECT_EQ(bar->shadow()->geometry(), bar->geometry().adjusted(-20, -20, 20, 20));
    savePicture(window, QStringLiteral("shell-mobile-margins"));
}

// A snackbar on the phone layout rests above the floating bottom bar, never over it: a tap on the bar
// while the message shows still reaches the bar's item.
TEST(MobileLayout, ASnackbarRestsAboveTheBottomBarWhichStillTakesItsTaps) {
    ShellHarness h(QSize(420, 900));
    MobileBottomNav* bar = h.shell->bottomNav();
    ASSERT_TRUE(bar->isVisible());
    NavigationTimings lasting = navigationTimings();
    lasting.snackDurationMs = 1000000;
    ScopedNavigationTimings keepSnack(lasting);
    showSnack(h.shell, QStringLiteral("کد تایید با موفقیت به تلگرام شما ارسال شد."));
    SnackbarHost* snacks = SnackbarHost::of(h.shell);
    QRect snack;
    const QRect barRect(bar->mapTo(h.window.get(), QPoint(0, 0)), bar->size());
    // It rises from the window's lower edge; its resting place is clear of the bar.
    ASSERT_TRUE(waitUntil([&] {
        QWidget* shown = snacks->currentSnack();
        if (!shown || !shown->isVisible()) return false;
        snack = QRect(shown->mapTo(h.window.get(), QPoint(0, 0)), shown->size());
        return snack.bottom() < barRect.top();
    })) << "the snackbar rests at "
        << snack.top() << "-" << snack.bottom() << " over the bar from " << barRect.top();
    h.settle();
    snack = QRect(snacks->currentSnack()->mapTo(h.window.get(), QPoint(0, 0)), snacks->currentSnack()->size());
    EXPECT_FALSE(snack.intersects(barRect))
        << "the snackbar ends at " << snack.bottom() << ", the bar starts at " << barRect.top();
    EXPECT_TRUE(h.window->rect().contains(snack));
    savePicture(h.window.get(), QStringLiteral("shell-mobile-snackbar"));
    tapBottomItem(bar, 1);
    h.settle();
    EXPECT_EQ(h.nav().shownTab(), 1);
}
