/*
 * Drives the help screens through a window: taps on FAQ items, contact links on the about page,
 * its layout at three widths, and justified text measured pixel by pixel. One fixture supplies the
 * HelpContentService that the FAQ and rules screens are built on, the other a FakeUrlLauncher
 * whose opened list shows which addresses were handed on. A test creates its screen, pushes it,
 * and then clicks or reads its widgets. Tests that resize the window wait for it to settle before
 * they read positions, because layout follows a resize through events.
 */
#include "features/lists/help/AboutContent.h"
#include "features/lists/help/AboutScreen.h"
#include "features/lists/help/AboutViews.h"
#include "features/lists/help/FaqScreen.h"
#include "features/lists/help/HelpContentPage.h"
#include "features/lists/help/HelpContentService.h"
#include "features/lists/help/HelpItemTile.h"
#include "features/lists/help/HelpTimings.h"
#include "features/lists/help/RulesScreen.h"
#include "ListsScreenFixture.h"
#include "support/SettledWindow.h"
#include "ui/components/ParagraphView.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace lists;

namespace {

class HelpScreensTest : public ListsScreenTest {
protected:
    HelpContentService help;
};

// With the real 200 ms animation.
TEST_F(HelpScreensTest, FaqItemsOpenAndCloseOnATap) {
    auto* faq = createTrackedScreen<FaqScreen>(help);
    push(faq);
    const QList<HelpItemTile*>& tiles = faq->page()->tiles();
    ASSERT_EQ(tiles.size(), 10);
    for (HelpItemTile* t : tiles) EXPECT_FALSE(t->isExpanded());
    EXPECT_FALSE(tiles[1]->bodyView()->isVisible());
    // Plain text makes the label show any markup in a heading as typed instead of rendering it.
    EXPECT_EQ(tiles[0]->headingLabel()->textFormat(), Qt::PlainText);

    // The second tap comes with no wait, while the first item is still moving: items open
    // independently, so opening 4 must not close 1.
    QTest::mouseClick(tiles[1], Qt::LeftButton);
    QTest::mouseClick(tiles[4], Qt::LeftButton);
    // The expanded state flips with the tap itself, while openFraction trails behind it with the
    // animation.
    EXPECT_TRUE(faq->controller()->isHelpItemExpanded(1));
    EXPECT_TRUE(tiles[1]->isExpanded());
    EXPECT_TRUE(tiles[4]->isExpanded());
    EXPECT_LT(tiles[1]->openFraction(), 1.0);  // still opening
    ASSERT_TRUE(waitUntil([&] { return tiles[1]->openFraction() == 1.0 && tiles[4]->openFraction() == 1.0; }, 5000));
    EXPECT_TRUE(tiles[1]->bodyView()->isVisible());
    // Tile 0 was never tapped, so its height stands for a closed item.
    EXPECT_GT(tiles[1]->height(), tiles[0]->height());
    shoot("faq.png");

    QTest::mouseClick(tiles[1], Qt::LeftButton);
    EXPECT_FALSE(tiles[1]->isExpanded());
    EXPECT_TRUE(tiles[4]->isExpanded());
    ASSERT_TRUE(waitUntil([&] { return tiles[1]->openFraction() == 0.0; }, 5000));
    // The body is hidden once the fraction has come down to 0, so this check has to follow the
    // wait.
    EXPECT_FALSE(tiles[1]->bodyView()->isVisible());

    // The rules keep a set of their own, and every opening starts closed.
    auto* rules = createTrackedScreen<RulesScreen>(help);
    push(rules);
    ASSERT_EQ(rules->page()->tiles().size(), 7);
    for (HelpItemTile* t : rules->page()->tiles()) EXPECT_FALSE(t->isExpanded());
}

class AboutScreenTest : public ListsScreenTest {
protected:
    FakeUrlLauncher launcher;
};

TEST_F(AboutScreenTest, ContactLinksOpenThroughTheLauncherOnlyAsWebAddresses) {
    ScopedHelpTimings fast(HelpTimings{1});
    auto* about = createTrackedScreen<AboutScreen>(&launcher);
    push(about);
    ASSERT_EQ(about->contactCards().size(), 6);
    EXPECT_EQ(about->contactCards()[0]->link().title, QStringLiteral("وب‌سایت رسمی"));
    EXPECT_EQ(about->contactCards()[0]->link().handle, QStringLiteral("kavoro.ir"));
    EXPECT_EQ(about->contactCards()[1]->link().handle, QStringLiteral("@KavoroBot"));
    EXPECT_EQ(about->contactCards()[1]->link().url, QStringLiteral("https://t.me/KavoroBot"));
    QTest::mouseClick(about->contactCards()[1], Qt::LeftButton);
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(launcher.opened[0], QUrl("https://t.me/KavoroBot"));

    // A setting that is not a web address is never handed on.
    qputenv("KAVORO_WEBSITE", "file:///etc/passwd");
    const QList<ContactLink> links = contactLinks();
    qunsetenv("KAVORO_WEBSITE");
    openContactLink(links[0].url, launcher);
    openContactLink(QStringLiteral("javascript:alert(1)"), launcher);
    // An app's own scheme is refused like file and javascript, so the count stays at the 1 left by
    // the click above.
    openContactLink(QStringLiteral("tg://resolve?domain=KavoroBot"), launcher);
    EXPECT_EQ(launcher.opened.size(), 1);
    // The counter-check: an https address moves the count from 1 to 2, which shows that the
    // refusals came from the scheme and not from a launcher that no longer records.
    openContactLink(QStringLiteral("https://kavoro.ir/help"), launcher);
    EXPECT_EQ(launcher.opened.size(), 2);
}

TEST_F(AboutScreenTest, TheLayoutFollowsTheDeviceType) {
    auto* about = createTrackedScreen<AboutScreen>(&launcher);
    push(about);
    // Both wider windows give two contact columns and the feature cards side by side; at 420
    // everything stacks in one column. The width is streamed into most checks so that a failure
    // names its row.
    const struct {
        int width;
        int columns;
        bool featuresInRow;
    } cases[] = {{1300, 2, true}, {800, 2, true}, {420, 1, false}};
    for (const auto& k : cases) {
        window.resize(k.width, 900);
        ASSERT_TRUE(waitForSettledWindow(&window));
        EXPECT_EQ(about->contactColumns(), k.columns) << k.width;
        EXPECT_EQ(about->featuresInOneRow(), k.featuresInRow) << k.width;
        const auto& f = about->featureCards();
        if (k.featuresInRow) {
            EXPECT_EQ(f[0]->y(), f[2]->y()) << k.width;
            EXPECT_EQ(f[0]->height(), f[2]->height()) << k.width;
            // In a right-to-left row the first card is the rightmost, so it has the larger x.
            EXPECT_GT(f[0]->x(), f[2]->x()) << "right to left";
        } else {
            EXPECT_LT(f[0]->y(), f[1]->y()) << k.width;
        }
        const auto& c = about->contactCards();
        // Six cards in two columns pair up as 0-1, 2-3 and 4-5: partners share a y, and card 2
        // starts the next row.
        if (k.columns == 2) {
            EXPECT_EQ(c[0]->y(), c[1]->y());
            EXPECT_LT(c[1]->y(), c[2]->y());
            EXPECT_EQ(c[4]->y(), c[5]->y());
        } else {
            EXPECT_LT(c[0]->y(), c[1]->y());
        }
    }
    window.resize(1000, 900);
    ASSERT_TRUE(waitForSettledWindow(&window));
    shoot("about-top.png");
    about->scrollArea()->verticalScrollBar()->setValue(about->scrollArea()->verticalScrollBar()->maximum());
    shoot("about-bottom.png");
}

// The runs of blank columns between the ink of a picture's rows [top, bottom).
int inkGaps(const QImage& img, int top, int bottom) {
    int gaps = 0;
    // A gap is counted at the moment ink resumes, so the right margin never counts, and seenInk
    // keeps out the left one. Columns of blank, ink, blank, blank, ink, blank give 1.
    bool inInk = false, seenInk = false;
    for (int x = 0; x < img.width(); ++x) {
        bool ink = false;
        // Text is white on black, so a gray above 90 of 255 is a stroke and fainter edge pixels
        // pass as blank. The scan of a column stops at its first ink.
        for (int y = top; y < bottom && !ink; ++y) ink = qGray(img.pixel(x, y)) > 90;
        if (ink && !inInk && seenInk) ++gaps;
        if (ink) seenInk = true;
        inInk = ink;
    }
    return gaps;
}

// Justified Persian widens the spaces between words only: the first line of the
// second feature card has as many gaps as when drawn unjustified, but is wider.
TEST_F(AboutScreenTest, JustifiedPersianSpreadsOnlyTheSpaces) {
    auto* about = createTrackedScreen<AboutScreen>(&launcher);
    push(about);
    window.resize(1000, 900);
    ASSERT_TRUE(waitForSettledWindow(&window));
    ParagraphView* shown = about->featureCards()[1]->findChild<ParagraphView*>();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->text().contains(QStringLiteral("از عاشقان هیجان و وحشت تا")));
    // The card's paragraph at a card's width, drawn on its own.
    ParagraphView paragraph(shown->text(), uiFont(13.5, 400), Qt::white, 1.85);
    ParagraphView* text = &paragraph;
    text->resize(260, text->heightForWidth(260));
    const int line = int(theme::lineStepPx(13.5, 1.85));
    auto firstLine = [&] {
        QImage img(text->size(), QImage::Format_RGB32);
        img.fill(Qt::black);
        text->render(&img);
        return img;
    };
    // Taken before setJustified is first called, so it shows the paragraph's initial state, which
    // the test relies on being justified.
    const QImage justified = firstLine();
    text->setJustified(false);
    const QImage plain = firstLine();
    text->setJustified(true);
    auto inkWidth = [&](const QImage& img) {
        // The starting values make a line without ink come out negative: at width 260 it gives -1
        // - 260 = -261, which fails the width check below.
        int left = img.width(), right = -1;
        for (int y = 0; y < line; ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) > 90) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right - left;
    };
    EXPECT_GE(inkWidth(justified), text->width() - 6);  // the line spans the width
    // No new gaps inside words, in any full line.
    const int lines = text->height() / line;
    ASSERT_GE(lines, 3);
    // The last line is left out, since justification does not stretch it. With 3 lines, rows 0 and
    // 1 are compared, which is why at least 3 are required.
    for (int i = 0; i + 1 < lines; ++i)
        EXPECT_EQ(inkGaps(justified, i * line, (i + 1) * line), inkGaps(plain, i * line, (i + 1) * line)) << i;
    shoot("about-features.png");
}

}  // namespace
