#include "shell/DesktopSideNav.h"
#include "shell/DesktopTopBar.h"
#include "shell/FilterPanelOverlay.h"
#include "shell/MainShellController.h"
#include "shell/MainShellTestSupport.h"
#include "shell/UserDashboardMenu.h"
#include "ui/components/KeyboardFocus.h"
#include "ui/foundation/OverlayLayer.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

using namespace shell;

std::string widgetName(const QWidget* w) {
    return std::string(w->metaObject()->className()) + "#" + w->objectName().toStdString();
}

// The keyboard layer watches before the shell is built, as in the client.
struct KeyboardWatching {
    KeyboardWatching() { KeyboardFocus::install(); }
};

// The shell in an active window, the keyboard layer watching.
struct ActiveShell : KeyboardWatching, ShellHarness {
    ActiveShell() {
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        settle();
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(focus() ? focus() : window.get(), key, mods);
        settle(40);
    }
};

// With the filter panel open over the search row, Escape and the mouse's back button
// close the panel alone; the row and its text stay until the next one.
TEST(ShellLayers, BackClosesTheFilterPanelBeforeTheSearchRow) {
    for (const bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "mouse back" : "Escape");
        ActiveShell h;
        MainShellController* c = h.shell->shellController();
        c->setSearchOpen(true);
        h.settle();
        QLineEdit* field = h.shell->topBar()->searchField();
        ASSERT_TRUE(waitUntil([&] { return field->isVisible() && field->hasFocus(); }));
        QTest::keyClicks(field, QStringLiteral("Echo"));
        c->setFilterPanelOpen(true);
        h.settle();
        ASSERT_TRUE(h.shell->filterPanel()->isVisible());
        auto back = [&] {
            if (mouse)
                QTest::mouseClick(h.focus() ? h.focus() : h.window.get(), Qt::BackButton);
            else
                h.press(Qt::Key_Escape);
            h.settle();
        };
        back();
        EXPECT_FALSE(c->filterPanelOpen());
        EXPECT_TRUE(c->searchOpen()) << "the search row closed under the panel";
        EXPECT_EQ(field->text(), QStringLiteral("Echo"));
        back();
        EXPECT_FALSE(c->searchOpen());
    }
}

// While the filter panel is open nothing under it answers: a click or Enter on the side
// navigation switches no tab, and Tab stays inside the panel; closed, the side works again.
TEST(ShellLayers, NothingUnderTheOpenFilterPanelAnswers) {
    ActiveShell h;
    MainShellController* c = h.shell->shellController();
    c->setFilterPanelOpen(true);
    h.settle(150);
    FilterPanelOverlay* panel = h.shell->filterPanel();
    ASSERT_TRUE(panel->isVisible());
    QWidget* categories = h.shell->sideNav()->itemByLabel(QStringLiteral("دسته‌بندی"));
    ASSERT_NE(categories, nullptr);
    const int tab = h.nav().shownTab();
    tap(categories);
    h.settle();
    EXPECT_EQ(h.nav().shownTab(), tab) << "a click behind the panel switched the tab";
    EXPECT_TRUE(c->filterPanelOpen());
    categories->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(categories, Qt::Key_Return);
    h.settle();
    EXPECT_EQ(h.nav().shownTab(), tab) << "Enter behind the panel switched the tab";
    for (int i = 0; i < 30; ++i) {
        h.press(Qt::Key_Tab);
        ASSERT_TRUE(h.focus() && panel->isAncestorOf(h.focus()))
            << "Tab left the panel for " << (h.focus() ? widgetName(h.focus()) : std::string("nothing"));
    }
    c->setFilterPanelOpen(false);
    h.settle();
    tap(categories);
    h.settle();
    EXPECT_EQ(h.nav().shownTab(), 3);
}

// The account menu takes the focus when it opens, Tab walks its entries alone, Enter
// picks one; Escape closes it and gives the focus back to the menu button.
TEST(ShellLayers, TheAccountMenuHoldsTheFocusAndGivesItBack) {
    ActiveShell h;
    h.logIn();  // the menu's button shows on the profile page of a signed-in user
    h.service.switchRootTab(4);
    h.settle(150);
    QWidget* button = h.shell->topBar()->userMenuButton();
    ASSERT_TRUE(button && button->isVisible());
    std::string walked;
    for (int i = 0; i < 60 && h.focus() != button; ++i) {
        h.press(Qt::Key_Tab);
        walked += (h.focus() ? widgetName(h.focus()) : std::string("-")) + " ";
    }
    std::string stops;
    for (QWidget* w : KeyboardFocus::tabStops(h.window.get())) stops += widgetName(w) + " ";
    ASSERT_EQ(h.focus(), button) << walked << "\nstops: " << stops;
    h.press(Qt::Key_Return);
    h.settle(150);
    MainShellController* c = h.shell->shellController();
    ASSERT_TRUE(c->dashboardOpen());
    UserDashboardMenu* menu = h.shell->dashboardMenu();
    std::set<QWidget*> met;
    for (int i = 0; i < 20; ++i) {
        h.press(Qt::Key_Tab);
        ASSERT_TRUE(h.focus() && menu->isAncestorOf(h.focus()))
            << "Tab left the menu for " << (h.focus() ? widgetName(h.focus()) : std::string("nothing"));
        met.insert(h.focus());
    }
    EXPECT_GE(met.size(), 4u) << "the menu's entries are not reached";
    EXPECT_TRUE(KeyboardFocus::ringOf(h.window.get())->isVisible());
    h.press(Qt::Key_Escape);
    h.settle(150);
    EXPECT_FALSE(c->dashboardOpen());
    EXPECT_EQ(h.focus(), button) << "the focus did not go back to the menu button";
}

// The open account menu is as modal as the filter panel: the side navigation beside it
// takes neither a click nor Enter, Tab and Shift+Tab stay in the menu; closed, the side works.
TEST(ShellLayers, NothingBesideTheOpenAccountMenuAnswers) {
    ActiveShell h;
    h.logIn();
    h.service.switchRootTab(4);
    h.settle(150);
    QWidget* button = h.shell->topBar()->userMenuButton();
    ASSERT_TRUE(button && button->isVisible());
    tap(button);
    h.settle(150);
    MainShellController* c = h.shell->shellController();
    ASSERT_TRUE(c->dashboardOpen());
    UserDashboardMenu* menu = h.shell->dashboardMenu();
    QWidget* categories = h.shell->sideNav()->itemByLabel(QStringLiteral("دسته‌بندی"));
    ASSERT_NE(categories, nullptr);
    tap(categories);
    h.settle();
    EXPECT_EQ(h.nav().shownTab(), 4) << "a click beside the open menu switched the tab";
    EXPECT_TRUE(c->dashboardOpen());
    categories->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(categories, Qt::Key_Return);
    h.settle();
    EXPECT_EQ(h.nav().shownTab(), 4) << "Enter beside the open menu switched the tab";
    for (const bool back : {false, true})
        for (int i = 0; i < 20; ++i) {
            h.press(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            ASSERT_TRUE(h.focus() && menu->isAncestorOf(h.focus()))
                << (back ? "Shift+Tab" : "Tab") << " left the menu for "
                << (h.focus() ? widgetName(h.focus()) : std::string("nothing"));
        }
    h.press(Qt::Key_Escape);
    h.settle(150);
    ASSERT_FALSE(c->dashboardOpen());
    tap(categories);
    h.settle();
    EXPECT_EQ(h.nav().shownTab(), 3);
}

}  // namespace
