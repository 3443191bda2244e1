/*
 * Exercises the sort sheet both as a plain widget and as an overlay opened over a window. The
 * fixture opens the sheet with a callback that records each reported label and whether an overlay
 * entry was still present at that moment. The tests then click tiles, the barrier or press Escape,
 * and read those records to tell a choice from a dismissal.
 */
#include "ui/components/SortSheet.h"
#include "support/SettledWindow.h"
#include "support/TestSupport.h"
#include "ui/foundation/OverlayLayer.h"
#include <QVariantAnimation>  // before the overlay header, which holds a QPointer to one

#include <gtest/gtest.h>
#include <QLabel>
#include <QTest>

namespace {

class SortSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(900, 700);
        window.show();
    }
    // Without options the sheet falls back to the default labels. The result is looked up among
    // the window's children, so it is null when no sheet was opened, and callers assert on it
    // before use.
    SortSheet* openSheet(const QString& current, std::optional<QStringList> options = std::nullopt) {
        showSortSheetOver(
            &window, current,
            [this](const QString& l) {
                chosen.push_back(l);
                openWhenReported = OverlayLayer::of(&window)->topEntry() != nullptr;
            },
            options);
        EXPECT_TRUE(waitForSettledWindow(&window));
        return window.findChild<SortSheet*>();
    }
    bool sheetOpen() { return OverlayLayer::of(&window)->topEntry() != nullptr; }

    QWidget window;
    QStringList chosen;
    // Starts true so that a false value proves the callback ran and found the overlay already
    // empty.
    bool openWhenReported = true;
};

TEST_F(SortSheetTest, OffersTheFiveDefaultLabelsInOrder) {
    EXPECT_EQ(defaultSortLabels(),
              (QStringList{QStringLiteral("پیش‌فرض"), QStringLiteral("جدیدترین"), QStringLiteral("قدیمی ترین"),
                           QStringLiteral("امتیاز IMDB"), QStringLiteral("بیشترین رای کاربران")}));
    SortSheet* sheet = openSheet(QStringLiteral("جدیدترین"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->options(), defaultSortLabels());
    EXPECT_EQ(sheet->tiles().size(), 5);
}

// The comparison is exact: a difference in letter case, a trailing space or an empty label gives
// index -1 and no check mark.
TEST_F(SortSheetTest, MarksOnlyTheExactlyEqualLabel) {
    struct Case {
        QString current;
        int selected;
    } cases[] = {
        {QStringLiteral("امتیاز IMDB"), 3},
        {QStringLiteral("امتیاز imdb"), -1},
        {QStringLiteral("جدیدترین "), -1},
        {QString(), -1},
    };
    for (const auto& c : cases) {
        // Built directly with an empty callback, since only the marking is looked at and nothing
        // is tapped.
        SortSheet sheet(c.current, {}, defaultSortLabels());
        EXPECT_EQ(sheet.selectedIndex(), c.selected) << c.current.toStdString();
        EXPECT_EQ(sheet.findChildren<QLabel*>("sortCheck").size(), c.selected >= 0 ? 1 : 0);
    }
}

TEST_F(SortSheetTest, TapClosesTheSheetThenReportsTheLabel) {
    SortSheet* sheet = openSheet(QStringLiteral("پیش‌فرض"), QStringList{"A", "B"});
    ASSERT_TRUE(sheet);
    QTest::mouseClick(sheet->tiles()[1], Qt::LeftButton);
    // Read straight after the click with no wait, so the report has to arrive within the click
    // itself.
    EXPECT_EQ(chosen, QStringList{"B"});
    EXPECT_FALSE(openWhenReported);
    // The current label reports too.
    sheet = openSheet("A", QStringList{"A", "B"});
    ASSERT_TRUE(waitUntil([&] { return sheet && sheet->isVisible(); }));
    QTest::mouseClick(sheet->tiles()[0], Qt::LeftButton);
    // The records add up over both openings, hence B from the first and A from the second.
    EXPECT_EQ(chosen, (QStringList{"B", "A"}));
}

TEST_F(SortSheetTest, DismissingReportsNothing) {
    openSheet(QStringLiteral("پیش‌فرض"));
    OverlayEntry* entry = OverlayLayer::of(&window)->topEntry();
    ASSERT_TRUE(entry);
    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(450, 20));  // the barrier above the sheet
    EXPECT_TRUE(waitUntil([&] { return !sheetOpen(); }));
    openSheet(QStringLiteral("پیش‌فرض"));
    // Fetched again because the earlier pointer belonged to the sheet that has just closed.
    entry = OverlayLayer::of(&window)->topEntry();
    ASSERT_TRUE(entry);
    QTest::keyClick(entry, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !sheetOpen(); }));
    // Settling first gives a late report the chance to show up before the list is checked.
    ASSERT_TRUE(waitForSettledWindow(&window));
    EXPECT_TRUE(chosen.isEmpty());
}

}  // namespace
