/*
 * Checks the sizes and positions of four small widgets against fixed pixel values. Those whose
 * geometry depends on their surroundings are given a size and shown before they are measured,
 * while the title chips are compared by size hint alone and never shown. The expected numbers are
 * written out here, so a changed margin or reserve in a widget must be changed here as well.
 */
#include "support/SettledWindow.h"
#include "support/TestSupport.h"
#include "support/WaitsForShownWindow.h"
#include "ui/components/CaptionedBox.h"
#include "ui/components/GradientTitleChip.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/PageTitle.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QTest>

namespace {

TEST(LoadingViewTest, HeightIsTheWindowLessTwiceTheReserveButAtLeast200) {
    // The reserve comes off twice: 900 - 2 * 150 leaves 600, while 500 - 400 = 100 and 400 - 410 =
    // -10 are both raised to 200.
    struct Case {
        int window;
        double reserved;
        int height;
    } cases[] = {{500, 200, 200}, {900, 200, 500}, {900, 150, 600}, {400, 205, 200}};
    for (const auto& c : cases) EXPECT_EQ(LoadingView::heightFor(c.window, c.reserved), c.height);

    QWidget window;
    window.resize(800, 900);
    auto* view = new LoadingView(200, &window);
    window.show();
    ASSERT_TRUE(waitForShownWindow(&window));
    EXPECT_EQ(view->height(), 500);
    window.resize(800, 500);  // follows the window
    ASSERT_TRUE(waitForSettledWindow(&window));
    EXPECT_EQ(view->height(), 200);
    EXPECT_EQ(view->indicator()->colour(), QColor(0xD3, 0x2F, 0x2F));
}

TEST(CaptionedBoxTest, CaptionSitsOverTheTopBorder) {
    // Created without a parent; the box adopts it and, as its parent, deletes it.
    auto* child = new QLabel("x");
    CaptionedBox box(QStringLiteral("تنظیمات دانلود"), "assets/icons/search.svg", child, QMargins(10, 20, 10, 20),
                     BoxConstraints{QSize(0, 300), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)});
    box.resize(600, 400);
    box.show();
    ASSERT_TRUE(waitForShownWindow(&box));
    EXPECT_EQ(child->parentWidget(), &box);
    EXPECT_GE(box.minimumHeight(), 300 + CaptionedBox::kCaptionRise);
    EXPECT_DOUBLE_EQ(box.captionRect().top(), box.boxRect().top() - 15 - 0.5);
    EXPECT_DOUBLE_EQ(box.captionRect().right(), 600 - 30);
    // The top margin of 20 counts from the drawn box, not from the widget's own top edge.
    EXPECT_GE(child->y(), int(box.boxRect().top()) + 20);
}

TEST(SmallViewsTest, TitleChipWidthFollowsItsContent) {
    GradientTitleChip plain(QStringLiteral("جدیدترین ها"));
    GradientTitleChip withIcon(QStringLiteral("جدیدترین ها"), {}, "assets/icons/search.svg");
    EXPECT_FALSE(plain.showsIcon());
    // Both chips carry the same text, so the 28 is the icon's share alone.
    EXPECT_EQ(withIcon.sizeHint().width(), plain.sizeHint().width() + 28);
}

TEST(SmallViewsTest, PageTitleKeepsThePageSidePadding) {
    QWidget window;
    window.resize(1280, 300);
    auto* title = new PageTitle(QStringLiteral("اخبار"), &window);
    title->setGeometry(0, 0, 1280, 48);
    window.show();
    EXPECT_DOUBLE_EQ(title->pillRect().left(), 48);  // desktop side padding
    EXPECT_DOUBLE_EQ(title->pillRect().right(), 1280 - 48);
}

}  // namespace
