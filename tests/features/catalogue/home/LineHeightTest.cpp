#include "features/catalogue/home/ClampedText.h"
#include "ui/components/CatalogueViews.h"
#include "ui/foundation/ViewPaint.h"

#include <cmath>
#include <gtest/gtest.h>
#include <QFontMetricsF>

using namespace catalogue;

namespace {
const QString kLong = QStringLiteral(
    "یک خلاصه‌ی بلند که در چند خط می‌شکند تا فاصله‌ی میان خطها دیده شود و هر خط به اندازه‌ی قلم و ضریب "
    "ارتفاعش از خط پیش فاصله بگیرد، نه بیشتر");
}

// A line height is a multiple of the font size: 1.8 on 16 px text is 28.8 px
// between lines (the font's own spacing is already half as much again).
TEST(LineHeightTest, ClampedLinesStepByTheFontSize) {
    const struct {
        double px;
        double height;
        int lines;
    } cases[] = {{16, 1.8, 3}, {13, 1.6, 2}, {14, 1.2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.px);
        ClampedText text(kLong, uiFont(c.px), Qt::white, c.lines, c.height);
        EXPECT_EQ(text.heightForWidth(120), int(std::ceil(c.lines * c.px * c.height)));
        EXPECT_LT(text.heightForWidth(120), int(c.lines * QFontMetricsF(uiFont(c.px)).height() * c.height));
    }
}

// A paragraph of the same text keeps the same step between its lines.
TEST(LineHeightTest, ParagraphLinesStepByTheFontSize) {
    ParagraphText one(QStringLiteral("یک"), 13, Qt::white, 1.6);
    ParagraphText many(kLong, 13, Qt::white, 1.6);
    const int first = one.heightForWidth(160);
    const int all = many.heightForWidth(160);
    EXPECT_NEAR(first, 13 * 1.6, 1.0);
    ASSERT_GT(all, first * 2);
    const double lines = all / (13 * 1.6);
    EXPECT_NEAR(lines, std::round(lines), 0.15);
}
