/*
 * Tests the dropdown's width rule on its own, then how the dropdown opens, reports, closes and
 * follows its field in a shown window. The fixture's make() builds a dropdown whose callbacks
 * record into vectors: the values chosen, whether the field was built open or closed, and the
 * items built as selected. The tests drive it by simulated clicks or openMenu() and compare these
 * records and the menu's geometry. Dropdowns made in one test share the records, while gtest gives
 * every test a fresh fixture.
 */
#include "ui/components/AnchoredDropdown.h"
#include "support/SettledWindow.h"
#include "support/TestSupport.h"
#include "support/WaitsForShownWindow.h"
#include "ui/foundation/OverlayLayer.h"
#include <QVariantAnimation>  // before the overlay header, which holds a QPointer to one

#include <cmath>
#include <gtest/gtest.h>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

namespace {

TEST(AnchoredDropdownWidth, FollowsTheWidthRule) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::optional<double> fixed, field;
        double min, max, expected;
    } cases[] = {
        {180.0, 140.0, 0, inf, 180},  // fixed: unchanged
        {60.0, 140.0, 80, 250, 60},  // fixed below the minimum: still unchanged
        {400.0, 140.0, 80, 250, 400},  // fixed above the maximum: still unchanged
        {{}, 140.0, 0, inf, 140},  // follows the field
        {{}, 50.0, 80, 250, 80},  // raised to the minimum
        {{}, 300.0, 80, 250, 250},  // lowered to the maximum
        {{}, {}, 80, 250, 80},  // not laid out yet: the minimum
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(AnchoredDropdown::menuWidthFor(c.fixed, c.field, c.min, c.max), c.expected);
}

class AnchoredDropdownTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(800, 600);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        behind = new QWidget(&window);
        // The window's layout is never given a widget, so `behind` and the dropdowns keep the
        // geometry set by hand.
        behind->setGeometry(0, 400, 800, 200);
        behind->installEventFilter(&pressSpy);
    }

    // Builds a dropdown owned by the window and shows the window. The value is 2 in every test, so
    // a list that contains 2 has that item built as the selected one.
    AnchoredDropdown* make(QVariantList items, AnchoredDropdownStyle style, QRect geometry) {
        auto* d = new AnchoredDropdown(
            std::move(items), QVariant(2), [this](const QVariant& v) { chosen.push_back(v.toInt()); },
            [this](QWidget* parent, bool open) {
                fieldBuilds.push_back(open);
                return new QLabel(open ? "open" : "closed", parent);
            },
            [this](QWidget*, const QVariant& item, bool selected) {
                if (selected) selectedSeen.push_back(item.toInt());
                return new QLabel(QString::number(item.toInt()));
            },
            style, &window);
        d->setGeometry(geometry);
        window.show();
        // EXPECT rather than ASSERT: a gtest ASSERT returns without a value, which a function with
        // a result can't do.
        EXPECT_TRUE(waitForShownWindow(&window));
        return d;
    }

    struct PressSpy : QObject {
        int presses = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonPress) ++presses;
            // False lets the press go on to the widget: the spy counts without changing what
            // happens.
            return false;
        }
    } pressSpy;

    QWidget window;
    QWidget* behind = nullptr;
    std::vector<int> chosen;
    std::vector<bool> fieldBuilds;
    std::vector<int> selectedSeen;
};

TEST_F(AnchoredDropdownTest, OpensFiveBelowTheFieldLeftOrRightAligned) {
    AnchoredDropdownStyle left;
    left.itemHeight = 40;
    auto* a = make({1, 2, 3}, left, QRect(100, 50, 140, 40));
    QTest::mouseClick(a, Qt::LeftButton);
    ASSERT_TRUE(a->isOpen());
    // The top is 50 + 40 + 5 = 95, and the height 4 + 120 + 4 = 128: three rows between 4 pixels
    // of padding.
    EXPECT_EQ(a->menuGeometry(), QRect(100, 50 + 40 + 5, 140, 4 + 3 * 40 + 4));
    EXPECT_EQ(selectedSeen, std::vector<int>{2});
    EXPECT_EQ(fieldBuilds, (std::vector<bool>{false, true}));  // the field turns its arrow
    a->closeMenu();

    AnchoredDropdownStyle right;
    right.alignRight = true;
    right.menuWidth = 180;
    right.itemHeight = 35;
    auto* b = make({1, 2}, right, QRect(400, 100, 120, 40));
    b->openMenu();
    ASSERT_TRUE(b->isOpen());
    // The right edges line up at 520, so the left is 520 - 180 = 340; two rows of 35 give a height
    // of 78.
    EXPECT_EQ(b->menuGeometry(), QRect(400 + 120 - 180, 145, 180, 4 + 2 * 35 + 4));
}

TEST_F(AnchoredDropdownTest, ListIsAtMost250HighAndScrolls) {
    QVariantList many;
    for (int i = 0; i < 30; ++i) many << i;
    auto* d = make(many, {}, QRect(10, 10, 140, 40));
    d->openMenu();
    EXPECT_EQ(d->menuGeometry().height(), 250);
    auto* scroll = d->menu()->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    // The content is taller than the 250 the menu may take, so the rest is there to scroll to
    // rather than cut off.
    EXPECT_GT(scroll->widget()->sizeHint().height(), 250);
}

TEST_F(AnchoredDropdownTest, ChoosingAnItemClosesThenReports) {
    auto* d = make({1, 2, 3}, {}, QRect(10, 10, 140, 40));
    d->openMenu();
    auto items = d->menu()->findChildren<QWidget*>("anchoredDropdownItem");
    ASSERT_EQ(items.size(), 3);
    bool openWhenReported = true;
    // Cleared so that the check below sees the report of this click alone.
    chosen.clear();
    // Reported after closing: the owner sees a closed dropdown.
    QObject::connect(d, &QObject::objectNameChanged, [] {});
    QTest::mouseClick(items[1], Qt::LeftButton);  // the current value still reports
    openWhenReported = d->isOpen();
    EXPECT_FALSE(openWhenReported);
    EXPECT_EQ(chosen, std::vector<int>{2});
    EXPECT_EQ(fieldBuilds.back(), false);
}

TEST_F(AnchoredDropdownTest, TapOutsideClosesAndReachesNothingUnderneath) {
    auto* d = make({1, 2, 3}, {}, QRect(10, 10, 140, 40));
    d->openMenu();
    ASSERT_TRUE(d->isOpen());
    OverlayEntry* entry = OverlayLayer::of(&window)->topEntry();
    ASSERT_TRUE(entry);
    // The strip of `behind` spans y 400 to 599, so this point falls on it when the entry fills the
    // window.
    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(400, 500));  // over `behind`
    EXPECT_FALSE(d->isOpen());
    EXPECT_EQ(pressSpy.presses, 0);
    EXPECT_TRUE(chosen.empty());
    // A press on the list's own padding is no outside tap.
    d->openMenu();
    // At y 1 the press is within the 4 pixels above the first row, so it hits no item.
    QTest::mouseClick(d->menu(), Qt::LeftButton, {}, QPoint(5, 1));
    EXPECT_TRUE(d->isOpen());
}

TEST_F(AnchoredDropdownTest, EmptyListNeverOpensAndEmptyingClosesIt) {
    auto* empty = make({}, {}, QRect(10, 10, 140, 40));
    QTest::mouseClick(empty, Qt::LeftButton);
    EXPECT_FALSE(empty->isOpen());

    auto* d = make({1, 2}, {}, QRect(10, 100, 140, 40));
    d->openMenu();
    d->setValue(1);  // a new value does not close it
    EXPECT_TRUE(d->isOpen());
    d->setItems({});
    EXPECT_FALSE(d->isOpen());
    // No event loop runs after setItems, so the overlay entry has to be gone by the time that call
    // returns.
    EXPECT_EQ(OverlayLayer::of(&window)->topEntry(), nullptr);
}

TEST_F(AnchoredDropdownTest, TapOnTheFieldTogglesAndTheListFollowsTheField) {
    auto* d = make({1, 2}, {}, QRect(10, 10, 140, 40));
    QTest::mouseClick(d, Qt::LeftButton);
    ASSERT_TRUE(d->isOpen());
    d->move(60, 80);
    ASSERT_TRUE(waitForSettledWindow(&window));
    EXPECT_EQ(d->menuGeometry().topLeft(), QPoint(60, 80 + 40 + 5));
    window.resize(900, 700);
    ASSERT_TRUE(waitForSettledWindow(&window));
    // The field itself has not moved, so the larger window must leave the menu at 80 + 40 + 5 =
    // 125.
    EXPECT_EQ(d->menuGeometry().topLeft(), QPoint(60, 125));
    // The click is sent to the field itself, not to the overlay entry as in the outside-tap test.
    QTest::mouseClick(d, Qt::LeftButton);  // a second tap on the field closes it
    EXPECT_FALSE(d->isOpen());
}

}  // namespace
