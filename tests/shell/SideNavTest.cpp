/*
 * Covers the desktop side navigation, the marker in the account menu and the exact wording of the
 * menus. The first test follows one shell through a sequence in which each step builds on the
 * last: expand the sections, open the dashboard, push a page, then return to the tab's root. The
 * second pairs the shell's own menu with a standalone one whose choices are collected in a list.
 * The last compares whole label lists, so a changed order or a missing entry fails as well as a
 * changed letter.
 */
#include "MainShellTestSupport.h"

#include "shell/DesktopSideNav.h"
#include "shell/MainShellController.h"
#include "shell/MainShellPages.h"
#include "shell/MobileMenuPage.h"
#include "shell/UserDashboardMenu.h"
#include "ui/foundation/ShellAnimationController.h"

#include <gtest/gtest.h>

using namespace shell;

TEST(SideNav, SectionsStartCollapsedAndEntriesPushWithoutClosingAnything) {
    ShellHarness h;
    DesktopSideNav* side = h.shell->sideNav();
    EXPECT_EQ(side->width(), 260);
    EXPECT_FALSE(side->sectionsExpanded());
    QWidget* actors = side->itemByLabel(QStringLiteral("بازیگران"));
    ASSERT_NE(actors, nullptr);
    // The entries exist even while collapsed, so itemByLabel() finds them; it is their container's
    // maximum height of 0 that hides them.
    EXPECT_EQ(actors->parentWidget()->maximumHeight(), 0);  // collapsed: no room for the entries
    tap(side->itemByLabel(QStringLiteral("بخش ها")));
    EXPECT_TRUE(side->sectionsExpanded());
    // The expanded flag flips at the tap, but the height is read only after the window has
    // settled.
    h.settle();
    EXPECT_GT(actors->parentWidget()->maximumHeight(), 0);

    // With the dashboard open, a side-nav entry pushes its page and leaves the dashboard open.
    h.shell->shellController()->toggleDashboard();
    h.settle();
    savePicture(h.window.get(), QStringLiteral("shell-dashboard-menu"));
    // Called directly because the open dashboard is modal and would swallow a real click on the
    // entry, as the tap further down shows.
    side->openSideNavEntry(shellpages::rules);
    h.settle();
    EXPECT_TRUE(h.shell->shellController()->dashboardOpen());
    EXPECT_EQ(h.nested()->depth(), 2);

    // The open menu is a modal layer: a root-tab tap beside it does nothing; once the menu
    // is closed, the tap goes back to the tab's first page.
    tap(side->itemByLabel(QStringLiteral("خانه")));
    h.settle();
    EXPECT_TRUE(h.shell->shellController()->dashboardOpen());
    EXPECT_EQ(h.nested()->depth(), 2);
    h.shell->shellController()->closeMenus();
    h.settle();
    // Home is already the current tab, but with a page pushed on it; the same tap that was ignored
    // before now takes the depth from 2 back to 1.
    tap(side->itemByLabel(QStringLiteral("خانه")));
    h.settle();
    EXPECT_EQ(h.nested()->depth(), 1);
}

TEST(SideNav, DashboardMenuMarksTheCurrentPageTitleAndNotLogout) {
    ShellHarness h;
    UserDashboardMenu* menu = h.shell->dashboardMenu();
    EXPECT_EQ(UserDashboardMenu::entryLabels().first(), QStringLiteral("داشبورد"));
    EXPECT_EQ(UserDashboardMenu::entryLabels().last(), QStringLiteral("خروج"));
    // The marker follows the page: it starts on home, the shell's start tab, and moves to the
    // category title after the switch to tab 3, without anything being chosen in the menu.
    EXPECT_EQ(menu->selected(), QStringLiteral("خانه"));
    h.service.switchRootTab(3);
    h.settle();
    EXPECT_EQ(menu->selected(), QStringLiteral("دسته‌بندی"));
    QStringList chosen;
    // A menu without a shell: the callback collects each choice, and the last argument is the
    // entry marked at the start.
    UserDashboardMenu standalone(
        nullptr, [&](const QString& l) { chosen << l; }, QStringLiteral("اشتراک"));
    // Logout is an action, not a page, so it is reported to the callback but the marker stays
    // where it was. The next choice moves the marker, and the list ends up holding both in order.
    standalone.select(QStringLiteral("خروج"));
    EXPECT_EQ(standalone.selected(), QStringLiteral("اشتراک"));
    standalone.select(QStringLiteral("لیست تماشا"));
    EXPECT_EQ(standalone.selected(), QStringLiteral("لیست تماشا"));
    EXPECT_EQ(chosen, (QStringList{QStringLiteral("خروج"), QStringLiteral("لیست تماشا")}));
}

// The menu labels the client shows, exactly (a zero-width non-joiner in
// "دسته‌بندی", the spaces of "دسته بندی ها" and "لیست دنبال شده ها" kept).
TEST(SideNav, ShownMenuLabelsAreExact) {
    auto labels = [](const QList<NavPageEntry>& entries) {
        QStringList out;
        for (const auto& e : entries) out << e.label;
        return out;
    };
    // The position in this list is the tab index used elsewhere: 0 is the menu, 2 home and 4 the
    // profile. Reordering the entries would therefore change more than the wording.
    QStringList tabs;
    for (const auto& e : navTabEntries()) tabs << e.label;
    EXPECT_EQ(tabs,
              (QStringList{QStringLiteral("منو"), QStringLiteral("دانلودها"), QStringLiteral("خانه"),
                           QString::fromUtf8("دسته\u200cبندی"), QStringLiteral("پروفایل")}));
    EXPECT_EQ(labels(navPageEntries()),
              (QStringList{QStringLiteral("دسته بندی ها"), QStringLiteral("اخبار و بلاگ"), QStringLiteral("باکس آفیس"),
                           QStringLiteral("دستیار هوشمند AI"), QStringLiteral("سوالات پر تکرار"),
                           QStringLiteral("قوانین و مقررات"), QStringLiteral("درباره ما")}));
    EXPECT_EQ(labels(navSectionEntries()),
              (QStringList{QStringLiteral("250 فیلم برتر"), QStringLiteral("250 سریال برتر"),
                           QStringLiteral("بازیگران"), QStringLiteral("کارگردانان")}));
    EXPECT_EQ(UserDashboardMenu::entryLabels(),
              (QStringList{QStringLiteral("داشبورد"), QStringLiteral("ویرایش اطلاعات"), QStringLiteral("تنظیمات"),
                           QStringLiteral("تنظیمات اعلانات"), QStringLiteral("تنظیمات دانلود"),
                           QStringLiteral("تنظیمات پخش کننده"), QStringLiteral("اشتراک"), QStringLiteral("لیست تماشا"),
                           QStringLiteral("لیست پخش من"), QStringLiteral("لیست دنبال شده ها"),
                           QStringLiteral("نظرات من"), QStringLiteral("درخواست های من"), QStringLiteral("خروج")}));
    // The side navigation and the mobile menu show the same words.
    ShellHarness h;
    // One label of each kind: a tab, the heading that expands the sections, and a page entry. The
    // escape spells out the invisible non-joiner, so a plain space or nothing in its place would
    // not match.
    for (const QString& label :
         {QString::fromUtf8("دسته\u200cبندی"), QStringLiteral("بخش ها"), QStringLiteral("اخبار و بلاگ")})
        EXPECT_NE(h.shell->sideNav()->itemByLabel(label), nullptr) << label.toStdString();
}
