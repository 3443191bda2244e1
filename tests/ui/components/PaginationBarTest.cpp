/*
 * Checks which pages a pagination bar and its lite form offer, and what their buttons report when
 * clicked. The window functions are called directly and compared as text with a table of examples.
 * The widget tests then build real bars, click them and read what the callbacks gathered. Their
 * entry indexes follow from the same window rules, so a change to those rules reaches them too.
 */
#include "ui/components/PaginationBar.h"
#include "support/TestSupport.h"
#include "support/WaitsForShownWindow.h"

#include <gtest/gtest.h>
#include <QTest>
#include <string>

namespace {

// One string such as "1 ... 4 5 6 ... 10" covers pages, gaps and order in a single comparison. No
// entries give an empty string, as expected for 1 of 0.
std::string describe(const std::vector<PageWindowEntry>& entries) {
    std::string out;
    for (const auto& e : entries) {
        if (!out.empty()) out += ' ';
        out += e.isEllipsis() ? std::string("...") : std::to_string(e.page);
    }
    return out;
}

struct WindowCase {
    int p;
    int n;
    const char* bar;
    const char* lite;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << "page " << c.p << " of " << c.n; }

// The two forms differ near the ends: at 3 of 10 the bar already cuts to 2 3 4, while the lite
// form still shows 1 2 3. An ellipsis can stand where no page is left out, as in "1 2 3 ... 4".
const WindowCase kWindowCases[] = {
    {1, 10, "1 2 3 ... 10", "1 2 3 ... 10"},
    {2, 10, "1 2 3 ... 10", "1 2 3 ... 10"},
    {3, 10, "1 ... 2 3 4 ... 10", "1 2 3 ... 10"},
    {4, 10, "1 ... 3 4 5 ... 10", "1 ... 3 4 5 ... 10"},
    {5, 10, "1 ... 4 5 6 ... 10", "1 ... 4 5 6 ... 10"},
    {6, 10, "1 ... 5 6 7 ... 10", "1 ... 5 6 7 ... 10"},
    {7, 10, "1 ... 6 7 8 ... 10", "1 ... 6 7 8 ... 10"},
    {8, 10, "1 ... 7 8 9 ... 10", "1 ... 8 9 10"},
    {9, 10, "1 ... 8 9 10", "1 ... 8 9 10"},
    {10, 10, "1 ... 8 9 10", "1 ... 8 9 10"},
    {1, 4, "1 2 3 ... 4", "1 2 3 ... 4"},
    {2, 4, "1 2 3 ... 4", "1 2 3 ... 4"},
    {3, 4, "1 ... 2 3 4", "1 2 3 ... 4"},
    {4, 4, "1 ... 2 3 4", "1 ... 2 3 4"},
    {3, 5, "1 ... 2 3 4 ... 5", "1 2 3 ... 5"},
    {1, 5, "1 2 3 ... 5", "1 2 3 ... 5"},
    {5, 5, "1 ... 3 4 5", "1 ... 3 4 5"},
    {1, 0, "", ""},
    {1, 1, "1", "1"},
    {2, 3, "1 2 3", "1 2 3"},
    {0, 10, "1 2 3 ... 10", "1 2 3 ... 10"},  // page 0: the first case of step 2
    {12, 10, "1 ... 8 9 10", "1 ... 8 9 10"},  // beyond the end: the second case
};

class PageWindowTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(PageWindowTest, FollowsTheWindowRules) {
    const auto& c = GetParam();
    EXPECT_EQ(describe(paginationBarWindow(c.p, c.n)), c.bar) << "p=" << c.p << " n=" << c.n;
    EXPECT_EQ(describe(paginationBarLiteWindow(c.p, c.n)), c.lite) << "p=" << c.p << " n=" << c.n;
}

// Test names must be unique and made of letters, digits and underscores, so a pair of p and n may
// stand in the table only once, and neither may be negative.
INSTANTIATE_TEST_SUITE_P(Examples, PageWindowTest, ::testing::ValuesIn(kWindowCases), [](const auto& info) {
    return "page" + std::to_string(info.param.p) + "of" + std::to_string(info.param.n);
});

struct ArrowCase {
    int p;
    int n;
    bool previous;
    bool next;
};

// Previous is on when p > 1 and next when p < n, with p taken as given: 12 of 10 has only previous
// on, 0 of 3 only next.
const ArrowCase kArrowCases[] = {
    {1, 1, false, false},  {1, 0, false, false}, {1, 10, false, true},  {5, 10, true, true},
    {10, 10, true, false}, {0, 3, false, true},  {12, 10, true, false},
};

TEST(PaginationBarTest, ArrowsFollowTheirOwnTests) {
    for (const auto& c : kArrowCases) {
        PaginationBar bar(c.p, c.n, {}, {}, {});
        PaginationBarLite lite(c.p, c.n, {});
        EXPECT_EQ(bar.previousButton()->isEnabled(), c.previous) << c.p << "/" << c.n;
        EXPECT_EQ(bar.nextButton()->isEnabled(), c.next) << c.p << "/" << c.n;
        EXPECT_EQ(lite.previousButton()->isEnabled(), c.previous) << c.p << "/" << c.n;
        EXPECT_EQ(lite.nextButton()->isEnabled(), c.next) << c.p << "/" << c.n;
    }
}

TEST(PaginationBarTest, TapsReportPagesAndArrows) {
    std::vector<std::string> calls;
    PaginationBar bar(
        5, 10, [&](int p) { calls.push_back("page " + std::to_string(p)); }, [&] { calls.push_back("previous"); },
        [&] { calls.push_back("next"); });
    bar.resize(700, 120);
    bar.show();
    const auto entries = bar.entryButtons();
    // Page 5 of 10 gives 1 ... 4 5 6 ... 10, seven entries, so index 3 is the current page, 1 an
    // ellipsis and 6 the last page.
    ASSERT_EQ(entries.size(), 7);
    EXPECT_TRUE(entries[3]->isCurrent());
    QTest::mouseClick(entries[3], Qt::LeftButton);  // the shown page still reports
    QTest::mouseClick(entries[1], Qt::LeftButton);  // "..." reports nothing
    QTest::mouseClick(entries[6], Qt::LeftButton);
    QTest::mouseClick(bar.previousButton(), Qt::LeftButton);
    QTest::mouseClick(bar.nextButton(), Qt::LeftButton);
    EXPECT_EQ(calls, (std::vector<std::string>{"page 5", "page 10", "previous", "next"}));
}

TEST(PaginationBarTest, DisabledArrowsDoNothing) {
    int calls = 0;
    PaginationBar bar(
        1, 1, [&](int) {}, [&] { ++calls; }, [&] { ++calls; });
    // The lite form reports its arrows through the page callback, so that callback counts here,
    // while the bar's own page callback stays empty.
    PaginationBarLite lite(1, 1, [&](int) { ++calls; });
    bar.show();
    lite.show();
    for (auto* b : {bar.previousButton(), bar.nextButton(), lite.previousButton(), lite.nextButton()})
        QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(bar.entryButtons().size(), 1);
    EXPECT_TRUE(bar.entryButtons()[0]->isCurrent());
    EXPECT_EQ(bar.entryButtons()[0]->font().weight(), QFont::Bold);
}

TEST(PaginationBarTest, LiteArrowsSelectNeighbourPages) {
    std::vector<int> pages;
    PaginationBarLite lite(4, 10, [&](int p) { pages.push_back(p); });
    lite.show();
    QTest::mouseClick(lite.previousButton(), Qt::LeftButton);
    QTest::mouseClick(lite.nextButton(), Qt::LeftButton);
    // Both reports are counted from page 4: the first click does not move the bar by itself, or
    // the second would report 4 instead of 5.
    EXPECT_EQ(pages, (std::vector<int>{3, 5}));
}

TEST(PaginationBarTest, LaidOutLeftToRightInARightToLeftWindow) {
    QWidget host;
    host.setLayoutDirection(Qt::RightToLeft);
    auto* bar = new PaginationBar(2, 10, {}, {}, {}, PaginationBar::Strip::fitted, &host);
    auto* lite = new PaginationBarLite(2, 10, {}, &host);
    host.resize(800, 300);
    bar->setGeometry(0, 0, 800, 120);
    lite->setGeometry(0, 150, 800, 60);
    host.show();
    ASSERT_TRUE(waitForShownWindow(&host));
    for (QWidget* w : {static_cast<QWidget*>(bar), static_cast<QWidget*>(lite)}) {
        auto* prev = w->findChild<PageArrowButton*>("previousPage");
        auto* next = w->findChild<PageArrowButton*>("nextPage");
        const auto entries = w == bar ? bar->entryButtons() : lite->entryButtons();
        ASSERT_GE(entries.size(), 2);
        // Mapped to the bar itself, because x() is relative to the direct parent, which need not
        // be the same for arrows and entries.
        const auto xOf = [w](QWidget* c) { return c->mapTo(w, QPoint(0, 0)).x(); };
        EXPECT_LT(xOf(prev), xOf(entries.front()));
        EXPECT_LT(xOf(entries.front()), xOf(entries.back()));
        EXPECT_LT(xOf(entries.back()), xOf(next));
    }
    // Rebuilding after a choice updates the same bar in place.
    bar->setPages(9, 10);
    // Page 2 of 10 had five entries as well, so the count alone proves little; index 3 was the
    // ellipsis before and is page 9 in 1 ... 8 9 10.
    ASSERT_EQ(bar->entryButtons().size(), 5);
    EXPECT_EQ(bar->entryButtons()[3]->entry().page, 9);
    EXPECT_TRUE(bar->entryButtons()[3]->isCurrent());
}

}  // namespace
