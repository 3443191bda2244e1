/*
 * Checks how colour tokens become Qt style sheets. A parameterised test compares the text that
 * theme::styleSheet gives for a sheet with the text expected, and a plain test covers the colour
 * helpers. The last test paints labels with both a token sheet and its written-out twin and
 * compares the images, so a rewritten sheet is also judged by what Qt draws from it.
 */
#include "ui/foundation/Theme.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace {

struct SheetCase {
    const char16_t* sheet;
    const char* expected;
};

class ThemeSheetTest : public ::testing::TestWithParam<SheetCase> {};

TEST_P(ThemeSheetTest, NamesTokensAsTheirColours) {
    EXPECT_EQ(theme::styleSheet(GetParam().sheet).toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, ThemeSheetTest,
    ::testing::Values(SheetCase{u"color:@accent;", "color:#d32f2f;"},
                      // a longer name is not read as the shorter one it starts with
                      SheetCase{u"background:@accentHover;", "background:#e53935;"},
                      SheetCase{u"border:1px solid @onSurface/40;", "border:1px solid rgba(255,255,255,40);"},
                      SheetCase{u"color:@onSurfaceMuted;", "color:rgba(255,255,255,179);"},
                      // object-name selectors and argument markers stay as written
                      SheetCase{u"#%1{background:@surface;}", "#%1{background:#1e1e1e;}"},
                      SheetCase{u"#box-office-card{border-radius:20px;}", "#box-office-card{border-radius:20px;}"},
                      SheetCase{u"stop:0 @accent,stop:1 @accentDark", "stop:0 #d32f2f,stop:1 #b71c1c"},
                      SheetCase{u"@shade/0", "rgba(0,0,0,0)"}));

TEST(ThemeTest, CssWritesOpaqueColoursAsHexAndOthersWithTheirAlpha) {
    EXPECT_EQ(theme::css(theme::color(theme::kSurfaceRaised)), QStringLiteral("#252525"));
    EXPECT_EQ(theme::css(theme::color(theme::kShade, 140)), QStringLiteral("rgba(0,0,0,140)"));
    // The alpha goes into the top byte and the 24 colour bits stay as they are: 0x3D over white
    // gives 0x3DFFFFFF.
    EXPECT_EQ(theme::withAlpha(theme::kOnSurface, 0x3D), 0x3DFFFFFFu);
}

QImage paintedWith(const QString& sheet) {
    QLabel label(QStringLiteral("متن"));
    label.setStyleSheet(sheet);
    label.resize(60, 30);
    return label.grab().toImage();
}

// The sheets a token names paint exactly what the colours written out painted, the
// fractional alphas (of 1) too, which Qt reads as a share of 255 cut to a whole number.
TEST(ThemeTest, TokenSheetsPaintLikeTheColoursWrittenOut) {
    // 0.12 of 255 is 30.6 and is cut to 30; 0.35 is 89.25 and is cut to 89; 0.2 is 51. Rounding
    // 30.6 up to 31 would name a different alpha.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("background:#151515;color:white;"), QStringLiteral("background:@background;color:@onSurface;")},
        {QStringLiteral("background:rgba(255,255,255,0.12);"), QStringLiteral("background:@onSurface/30;")},
        {QStringLiteral("background:rgba(211,47,47,0.2);"), QStringLiteral("background:@accent/51;")},
        {QStringLiteral("background:#252525;border:1px solid rgba(255,255,255,0.35);"),
         QStringLiteral("background:@surfaceRaised;border:1px solid @onSurface/89;")},
    };
    for (const auto& [written, named] : cases) {
        const QImage expected = paintedWith(written);
        EXPECT_EQ(paintedWith(theme::styleSheet(named)), expected) << named.toStdString();
        // The opaque accent matches none of the cases, so equal images above cannot come from a
        // grab that looks the same whatever the sheet.
        EXPECT_NE(paintedWith(QStringLiteral("background:#D32F2F;")), expected);
    }
}

}  // namespace
