/*
 * Builds small widget trees, each with one known layout fault or none, in a shown window and
 * compares the kinds checkPage reports with the expected list. A table pairs each builder with
 * that list, and one parameterised test picks its row by index. The helpers place widgets by hand,
 * without layouts, so the numbers in a row are the geometry the checker meets. Rows without a
 * fault stand beside the faulty ones to pin down where a fault begins.
 */
#include "pages/PageChecker.h"

#include "support/TestSupport.h"
#include "support/WaitsForShownWindow.h"
#include "ui/components/LoadingViews.h"

#include <functional>
#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

namespace {

// A ring drawn at a fixed 36 px whatever its box, as a busy button's ring once was.
class FixedRing : public PageLoadingIndicator {
public:
    using PageLoadingIndicator::PageLoadingIndicator;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(colour(), 4));
        // The arc's box is measured from the centre alone: in a 20 x 20 widget the centre is (10,
        // 10), so the box runs from -8 to 28 on both axes and leaves the widget on all sides. Qt
        // counts arc angles in sixteenths of a degree, hence 200 * 16 for 200 degrees.
        p.drawArc(QRectF(width() / 2.0 - 18, height() / 2.0 - 18, 36, 36), 0, 200 * 16);
    }
};

QLabel* poster(QWidget* parent, QRect at) {
    auto* picture = new QLabel(parent);
    // The pixmap has the size of the label's rectangle, so the picture fills the label and leaves
    // no empty margin around it.
    QPixmap fill(at.size());
    fill.fill(Qt::darkCyan);
    picture->setPixmap(fill);
    picture->setGeometry(at);
    picture->setObjectName(QStringLiteral("poster"));
    return picture;
}

QPushButton* button(QWidget* parent, QRect at, const QString& name) {
    auto* b = new QPushButton(QStringLiteral("پخش"), parent);
    // The object name is what identifies the button in a fault's widget path when a case fails.
    b->setObjectName(name);
    b->setGeometry(at);
    return b;
}

QScrollArea* tallScrollArea(QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setGeometry(40, 100, 300, 200);
    // Created without a parent because setWidget hands the content to the scroll area, which then
    // deletes it.
    auto* content = new QWidget;
    content->setFixedSize(280, 900);
    area->setWidget(content);
    // The content is 900 px tall in an area of 200 px, so there is a real range to scroll, and
    // this policy keeps the bar on show whatever the style would do by default.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return area;
}

// A line edit drawn by the plain native style: the app's style would side its
// text by itself, and these boxes must keep the alignment the case gives them.
QLineEdit* plainEdit(QWidget* parent, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    QStyle* native = QStyleFactory::create(QStringLiteral("Fusion"));
    // setStyle does not take ownership, so the style is made a child of the edit and is deleted
    // with it.
    native->setParent(edit);
    edit->setStyle(native);
    return edit;
}

// With `wrap` off the text needs its full width on one line; with it on, the text can fit the
// width but then needs the height of several lines. The squashed-label cases use one shortage
// each.
QLabel* label(QWidget* parent, const QString& text, QRect at, bool wrap) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("title"));
    l->setWordWrap(wrap);
    l->setGeometry(at);
    return l;
}

const QString kLongTitle = QStringLiteral("داستان بی‌پایان یک شهر ساحلی در زمستان");

// One row of the table. `name` also becomes the test's name, so two rows must still differ once
// their punctuation and spaces are turned into underscores. `expected` is compared in order and
// with duplicates, so a second fault of the same kind would need a second entry.
struct CheckerCase {
    const char* name;
    std::function<void(QWidget*)> build;  // fills a 600 x 700 window
    std::vector<PageFault::Kind> expected;
};

const std::vector<CheckerCase>& checkerCases() {
    using K = PageFault::Kind;
    // Built once, on the first call, and then shared, so references to its rows stay valid. The
    // lambdas create widgets only when a test calls them, so filling the table needs no
    // QApplication.
    static const std::vector<CheckerCase> cases = {
        {"buttons over the poster",
         [](QWidget* w) {
             poster(w, {300, 100, 240, 360});
             // The poster covers y 100 to 459 and the button starts at 420, so its top 40 rows lie
             // on the picture.
             button(w, {320, 420, 200, 55}, QStringLiteral("trailer"));
         },
         {K::overlap}},
        {"buttons below the poster",
         [](QWidget* w) {
             poster(w, {300, 100, 240, 360});
             // The same button 60 px lower: it starts at 480, 20 px below the poster's last row.
             button(w, {320, 480, 200, 55}, QStringLiteral("trailer"));
         },
         {}},
        {"a tappable card that Tab cannot reach",
         [](QWidget* w) {
             auto* card = new QWidget(w);
             card->setObjectName(QStringLiteral("card"));
             card->setCursor(Qt::PointingHandCursor);
             card->setFocusPolicy(Qt::NoFocus);  // after the cursor, which makes our controls reachable
             card->setGeometry(100, 300, 120, 180);
         },
         {K::notFocusable}},
        {"a tappable card reached with Tab",
         [](QWidget* w) {
             auto* card = new QWidget(w);
             card->setCursor(Qt::PointingHandCursor);
             // StrongFocus includes focus by Tab, the one thing that the NoFocus card above lacks.
             card->setFocusPolicy(Qt::StrongFocus);
             card->setGeometry(100, 300, 120, 180);
         },
         {}},
        {"a button over a button",
         [](QWidget* w) {
             button(w, {100, 300, 120, 40}, QStringLiteral("send"));
             // The first button covers x 100 to 219 and y 300 to 339, so the two share a patch of
             // 20 x 30 px.
             button(w, {200, 310, 120, 40}, QStringLiteral("scroll-top"));
         },
         {K::overlap}},
        {"a 36 px ring in a 20 x 20 box",
         [](QWidget* w) { (new FixedRing(Qt::red, w))->setGeometry(100, 300, 20, 20); },
         {K::oversizedRing}},
        {"the ring in a box it fits",
         [](QWidget* w) { (new PageLoadingIndicator(Qt::red, w))->setGeometry(100, 300, 48, 48); },
         {}},
        {"a light native scroll bar",
         [](QWidget* w) {
             // The bar gets a style of its own, which takes precedence over the application's; the
             // scroll area around it keeps the app's style.
             QScrollBar* bar = tallScrollArea(w)->verticalScrollBar();
             QStyle* native = QStyleFactory::create(QStringLiteral("Fusion"));
             native->setParent(bar);
             bar->setStyle(native);
         },
         {K::foreignScrollBar}},
        {"a scroll bar drawn by a style sheet of its own, dark as it may be",
         [](QWidget* w) {
             tallScrollArea(w)->verticalScrollBar()->setStyleSheet(
                 QStringLiteral("QScrollBar:vertical { background: #1c1c1c; width: 6px; margin: 0; }"
                                "QScrollBar::handle:vertical { background: #4a4a4a; min-height: 20px; }"
                                "QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }"));
         },
         {K::foreignScrollBar}},
        {"a scroll bar the app's style draws", [](QWidget* w) { tallScrollArea(w)->verticalScrollBar(); }, {}},
        {"a squashed one-line label",
         [](QWidget* w) {
             // Too narrow: the title cannot stand on one line in 90 px.
             label(w, kLongTitle, {100, 300, 90, 20}, false);
         },
         {K::squashedLabel}},
        {"a wrapped label cut in height",
         [](QWidget* w) {
             // Too low: wrapped at 120 px the title takes several lines, and 20 px of height
             // cannot hold them.
             label(w, kLongTitle, {100, 300, 120, 20}, true);
         },
         {K::squashedLabel}},
        {"an elided label",
         [](QWidget* w) {
             // The text already ends in an ellipsis, so even this narrow box must not count as
             // squashed.
             label(w, QStringLiteral("داستان بی‌پایان…"), {100, 300, 60, 20}, false);
         },
         {}},
        {"a label with room",
         [](QWidget* w) {
             label(w, kLongTitle, {100, 300, 480, 40}, false);
         },
         {}},
        {"a button under the top bar",
         [](QWidget* w) {
             // It spans y 20 to 59, wholly inside the 64 px top bar that the test describes to the
             // checker.
             button(w, {100, 20, 120, 40}, QStringLiteral("back"));
         },
         {K::underTopBar}},
        {"a button cut at the window's left edge",
         [](QWidget* w) {
             // The first 40 of its 120 px lie left of the window, and the other 80 stay visible.
             button(w, {-40, 300, 120, 40}, QStringLiteral("links"));
         },
         {K::outsideWindow}},
        {"Persian typed into a left-aligned box",
         [](QWidget* w) {
             auto* edit = plainEdit(w, QStringLiteral("سلام"));
             // AlignAbsolute is needed because the window is right-to-left: without it Qt mirrors
             // AlignLeft and the text would stand on the right.
             edit->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
             // Kept as set: the app style would side it by its text.
             edit->setProperty("kavoroFixedAlignment", true);
             edit->setGeometry(100, 300, 300, 40);
         },
         {K::inputAlignment}},
        {"an empty left-aligned box",
         [](QWidget* w) {
             auto* edit = plainEdit(w, QString());
             // An empty box is expected to fail too, so the alignment is judged before anything is
             // typed.
             edit->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
             // Kept as set: the app style would side it by its text.
             edit->setProperty("kavoroFixedAlignment", true);
             edit->setGeometry(100, 300, 300, 40);
         },
         {K::inputAlignment}},
        {"Persian in a right-aligned box",
         [](QWidget* w) {
             auto* edit = plainEdit(w, QStringLiteral("سلام"));
             edit->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
             edit->setGeometry(100, 300, 300, 40);
         },
         {}},
        // In a right-to-left widget a plain AlignRight means the trailing side: the left.
        {"Persian in a box aligned to its trailing side",
         [](QWidget* w) {
             auto* edit = plainEdit(w, QStringLiteral("سلام"));
             edit->setAlignment(Qt::AlignRight);
             // Kept as set: the app style would side it by its text.
             edit->setProperty("kavoroFixedAlignment", true);
             edit->setGeometry(100, 300, 300, 40);
         },
         {K::inputAlignment}},
        {"a Latin address in a left-aligned box",
         [](QWidget* w) {
             auto* edit = plainEdit(w, QStringLiteral("sara@example.com"));
             // The same alignment as in the empty box, but Latin text makes the left side right.
             edit->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
             edit->setGeometry(100, 300, 300, 40);
         },
         {}},
    };
    return cases;
}

// The parameter is an index into checkerCases(), not the row itself.
class PageCheckerTest : public ::testing::TestWithParam<size_t> {};

TEST_P(PageCheckerTest, FindsWhatTheTreeHolds) {
    const CheckerCase& c = checkerCases()[GetParam()];
    QWidget window;
    // The page and the controls built on it inherit this direction, which the alignment cases
    // depend on.
    window.setLayoutDirection(Qt::RightToLeft);
    window.resize(600, 700);
    auto* page = new QWidget(&window);
    // The page fills the window from its origin, so the coordinates in the builders are window
    // coordinates as well.
    page->setGeometry(window.rect());
    c.build(page);
    window.show();
    // The checker judges shown widgets, so the window has to be on screen before it runs.
    ASSERT_TRUE(waitForShownWindow(&window));
    // The top bar exists only as this rectangle; no widget is made for it, so it adds no fault of
    // its own.
    const QList<PageFault> faults = checkPage(PageView{&window, page, QRect(0, 0, 600, 64)});
    std::vector<PageFault::Kind> found;
    for (const PageFault& f : faults) found.push_back(f.kind);
    EXPECT_EQ(found, c.expected) << c.name << "\n" << faultReport(faults).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Trees, PageCheckerTest, ::testing::Range<size_t>(0, checkerCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string name = checkerCases()[info.param].name;
                             // GoogleTest accepts only letters, digits and underscores here: "a 36
                             // px ring in a 20 x 20 box" becomes "a_36_px_ring_in_a_20_x_20_box".
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
