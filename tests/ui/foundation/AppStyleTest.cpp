/*
 * Exercises the application-wide AppStyle by building small windows, sending them synthetic mouse
 * and key events, and reading back widget state or the pixels of a grabbed picture. ScrollPage
 * supplies the right-to-left page on the app's background that both scroll bar tests use, and
 * meanLightness reduces a region of a grab to one number that can be compared. The scroll bar,
 * slider, input and label tests install nothing themselves, so they rely on the style already
 * being set on the running QApplication. Windows are shown and exposed before they are clicked or
 * grabbed, because layouts have given the widgets their real geometry only by then.
 */
#include "ui/foundation/AppStyle.h"
#include "support/SettledWindow.h"
#include "support/TestSupport.h"
#include "ui/components/PageScaffold.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A dark window holding one scroll area with content taller than it, the
// area built by `makeArea` and wrapped in a container with `outerSheet`.
struct ScrollPage {
    QWidget window;
    // Not owned here: the constructor hangs the area under `window` through the container, so it
    // lives as long as `window` and must not be deleted separately.
    QScrollArea* area = nullptr;

    ScrollPage(QScrollArea* made, const QString& outerSheet) : area(made) {
        window.setLayoutDirection(Qt::RightToLeft);
        fillWithPageBackground(&window);
        auto* outer = new QWidget(&window);
        outer->setStyleSheet(outerSheet);
        auto* ol = new QVBoxLayout(outer);
        ol->setContentsMargins(0, 0, 0, 0);
        area->setParent(outer);
        ol->addWidget(area);
        auto* content = new QWidget;
        // 900 by 2000 exceeds the 400 by 300 window both ways, so with the as-needed policies
        // below both bars have a range and appear.
        content->setMinimumSize(900, 2000);
        area->setWidget(content);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        auto* wl = new QVBoxLayout(&window);
        wl->setContentsMargins(0, 0, 0, 0);
        wl->addWidget(outer);
        window.resize(400, 300);
        window.show();
        // A constructor cannot hold ASSERT_*, which returns from the function, so a window that is
        // never exposed is recorded as a failure while the test runs on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

// Averages HSL lightness over the rectangle, both edges included: 0 is black, 1 is white. The
// rectangle is counted in image pixels and has to lie inside the image.
double meanLightness(const QImage& image, const QRect& r) {
    double sum = 0;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x, ++n) sum += QColor(image.pixel(x, y)).lightnessF();
    // An empty rectangle never enters the loops, so it yields 0 instead of a division by zero.
    return n ? sum / n : 0;
}

// Key presses that type `text`, one letter each, as a Persian keyboard sends them.
void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        // The letter travels only in the event's text, since Key_unknown names no key; the input
        // widgets insert what that text holds.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        // A widget with a focus proxy leaves its keyboard input to the proxy, so the event goes
        // where a real key press would end up.
        QCoreApplication::sendEvent(w->focusProxy() ? w->focusProxy() : w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w->focusProxy() ? w->focusProxy() : w, &release);
    }
}

}  // namespace

TEST(AppStyleTest, IsTheApplicationsStyle) {
    // Checked before install() is called here, so the style has to be in place from the test
    // program's own start-up.
    EXPECT_NE(qobject_cast<AppStyle*>(QApplication::style()), nullptr);
    // A repeated install must still leave an AppStyle as the application's style.
    AppStyle::install();
    EXPECT_NE(qobject_cast<AppStyle*>(QApplication::style()), nullptr);
}

// Every scroll bar is thin, dark and without arrow buttons, whatever style
// sheet the screens around it set (an unscoped one reaches the bars too).
TEST(AppStyleTest, ScrollBarsAreThinAndDarkUnderAnyStyleSheet) {
    const struct {
        const char* name;
        QString sheet;
    } cases[] = {
        {"plain", QString()},
        {"unscoped", QStringLiteral("background: transparent; border: none; color: white;")},
        {"descendants",
         QStringLiteral(
             "QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget {background:transparent;}")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built without a parent, because ScrollPage moves the area into its own container. A
        // fresh page for each case keeps one sheet from affecting the next.
        ScrollPage page(makePageScrollArea(nullptr), c.sheet);
        page.area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        ASSERT_TRUE(waitForSettledWindow(&page.window));
        for (QScrollBar* bar : {page.area->verticalScrollBar(), page.area->horizontalScrollBar()}) {
            ASSERT_TRUE(bar->isVisible());
            // Grabbing paints the window and its bars, so this has to come before drewScrollBar()
            // is asked about the bar.
            const QImage picture = page.window.grab().toImage();
            picture.save(testPicturePath(QStringLiteral("app-style-scroll-%1.png").arg(QString::fromLatin1(c.name))));
            EXPECT_TRUE(AppStyle::drewScrollBar(bar));
            // The thickness is measured across the bar: its width when vertical, its height when
            // horizontal.
            const int extent = bar->orientation() == Qt::Vertical ? bar->width() : bar->height();
            EXPECT_LE(extent, AppStyle::kScrollBarExtent);
            // The option is filled by hand from the bar's state and then given to bar->style().
            // Under a style sheet that is Qt's wrapping style and not the AppStyle object, so the
            // arrow check covers the style the bar really draws with.
            QStyleOptionSlider opt;
            opt.initFrom(bar);
            opt.orientation = bar->orientation();
            opt.minimum = bar->minimum();
            opt.maximum = bar->maximum();
            opt.pageStep = bar->pageStep();
            EXPECT_TRUE(
                bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSubLine, bar).isEmpty());
            // The track under the bar stays as dark as the page.
            const QRect onWindow(bar->mapTo(&page.window, QPoint(0, 0)), bar->size());
            // The mean covers the bar's whole rectangle, handle included, so a light handle would
            // raise it just as a light track would.
            EXPECT_LT(meanLightness(picture, onWindow), 0.3);
        }
    }
}

// A press on the bar's track moves the content to that place.
TEST(AppStyleTest, ScrollBarTrackPressJumpsThere) {
    ScrollPage page(makePageScrollArea(nullptr), QString());
    QScrollBar* bar = page.area->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // Three quarters of the way down tells a jump from a page step. The range is roughly 2000 -
    // 300 = 1700, so one page from the top would reach only about 300, well short of the half,
    // 850, that the next check demands.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() * 3 / 4));
    EXPECT_GT(bar->value(), bar->maximum() / 2);
    EXPECT_LT(bar->value(), bar->maximum());
}

// A click on a slider sets the value under the pointer, in the slider's own direction.
TEST(AppStyleTest, SliderClickGoesToTheClickedValue) {
    // In a right-to-left slider the value grows leftwards: a click at 0.2 of the width is 0.8 from
    // the right edge, hence 80. Left to right, the value follows the share from the left, so 0.8
    // gives 80.
    const struct {
        const char* name;
        Qt::LayoutDirection direction;
        double at;  // share of the width from the left edge
        int expected;  // value 0..100
    } cases[] = {
        {"rtl near left", Qt::RightToLeft, 0.2, 80},
        {"rtl near right", Qt::RightToLeft, 0.8, 20},
        {"ltr near right", Qt::LeftToRight, 0.8, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setLayoutDirection(c.direction);
        auto* slider = new QSlider(Qt::Horizontal, &window);
        slider->setRange(0, 100);
        // With a page step of 10, a click that only paged from the starting 0 would give 10,
        // outside the tolerance of every expected value.
        slider->setPageStep(10);
        slider->setGeometry(10, 10, 400, 30);
        window.resize(420, 50);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(int(400 * c.at), 15));
        // The tolerance of 3 leaves room for the handle's width and for rounding pixels to values.
        EXPECT_NEAR(slider->value(), c.expected, 3);
    }
}

// Inputs follow what they hold: right while empty and for Persian, left for Latin.
TEST(AppStyleTest, TextInputsAlignByTheirTextsDirection) {
    QWidget window;
    // Set on the window so that both inputs inherit it; this is what makes the right side the
    // expected one while they are empty.
    window.setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(&window);
    auto* line = new QLineEdit;
    auto* box = new QPlainTextEdit;
    layout->addWidget(line);
    layout->addWidget(box);
    window.resize(400, 200);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Keeps only the horizontal side, so vertical or other alignment flags cannot upset the
    // comparison.
    const auto side = [](Qt::Alignment a) { return a & (Qt::AlignLeft | Qt::AlignRight); };
    // QPlainTextEdit has no alignment property of its own, so the side is read from its document's
    // default text option, afresh on each call.
    const auto boxSide = [&] { return side(box->document()->defaultTextOption().alignment()); };
    EXPECT_EQ(side(line->alignment()), Qt::AlignRight);
    EXPECT_EQ(boxSide(), Qt::AlignRight);
    QTest::keyClicks(line, QStringLiteral("Harbor"));
    QTest::keyClicks(box, QStringLiteral("Harbor"));
    EXPECT_EQ(side(line->alignment()), Qt::AlignLeft);
    EXPECT_EQ(boxSide(), Qt::AlignLeft);
    // Without clearing, the Persian letters would follow "Harbor" and the text would still begin
    // with Latin.
    line->clear();
    box->clear();
    // QTest::keyClicks passes characters as Latin-1, which has no Persian letters, so typeText
    // sends the events instead.
    typeText(line, QStringLiteral("بندر"));
    typeText(box, QStringLiteral("بندر"));
    EXPECT_EQ(side(line->alignment()), Qt::AlignRight);
    EXPECT_EQ(boxSide(), Qt::AlignRight);
}

// A Latin name in a right-to-left row starts at the row's right, as a Persian one does.
TEST(AppStyleTest, LatinLabelsSitAtTheRowsSide) {
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    fillWithPageBackground(&window);
    auto* layout = new QVBoxLayout(&window);
    auto* latin = new QLabel(QStringLiteral("Breaking Bad"));
    auto* persian = new QLabel(QStringLiteral("برکینگ بد"));
    for (QLabel* l : {latin, persian}) {
        // White text on the dark page makes the lighter half of a label the half that holds its
        // words.
        l->setStyleSheet(QStringLiteral("color:white;"));
        layout->addWidget(l);
    }
    window.resize(500, 100);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage picture = window.grab().toImage();
    picture.save(testPicturePath(QStringLiteral("app-style-latin-label.png")));
    for (QLabel* l : {latin, persian}) {
        const QRect r(l->mapTo(&window, QPoint(0, 0)), l->size());
        // The label is stretched over the row and its text fills only part of it, so comparing the
        // two halves shows where the text starts without depending on the font's exact shapes.
        const double left = meanLightness(picture, QRect(r.left(), r.top(), r.width() / 2, r.height()));
        const double right = meanLightness(picture, QRect(r.center().x(), r.top(), r.width() / 2, r.height()));
        EXPECT_GT(right, left) << l->text().toStdString();
    }
}
