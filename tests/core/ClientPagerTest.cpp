/*
 * Checks the pager that cuts a list held in memory into pages counted from 1. The tests fill a
 * ClientPager with a short list, move it or edit the list, and compare the page number and the
 * items shown. setPage refuses a target outside the pages, while clampToPage pulls it to the
 * nearest one.
 */
#include "core/ClientPaging.h"

#include <gtest/gtest.h>
#include <QList>

namespace {
// Item i has the value i, so a page's content follows from its number: page 3 at size 5 starts
// with 11.
QList<int> numbers(int n) {
    QList<int> out;
    for (int i = 1; i <= n; ++i) out.append(i);
    return out;
}
}  // namespace

TEST(ClientPagerTest, PagesOfAList) {
    struct Case {
        int count, pageSize, page;
        int totalPages;
        QList<int> shown;
    };
    const Case cases[] = {
        {0, 5, 1, 1, {}},  // an empty list is one empty page
        {5, 5, 1, 1, {1, 2, 3, 4, 5}},  // exactly one page
        {6, 5, 2, 2, {6}},  // the last page holds the rest
        {12, 5, 3, 3, {11, 12}},
    };
    for (const Case& c : cases) {
        ClientPager<int> pager(c.pageSize);
        pager.setItems(numbers(c.count));
        pager.clampToPage(c.page);
        EXPECT_EQ(pager.totalPages(), c.totalPages) << c.count;
        EXPECT_EQ(pager.page(), c.page) << c.count;
        EXPECT_EQ(pager.pageItems(), c.shown) << c.count;
    }
}

TEST(ClientPagerTest, APageChangeStaysWithinThePages) {
    ClientPager<int> pager(5);
    pager.setItems(numbers(12));
    EXPECT_FALSE(pager.setPage(1));  // already there
    // 12 items at 5 a page make pages 1 to 3, so 0 and 4 lie just outside. A refused change
    // returns false and leaves the page alone.
    EXPECT_FALSE(pager.setPage(0));
    EXPECT_FALSE(pager.setPage(4));
    EXPECT_EQ(pager.page(), 1);
    EXPECT_TRUE(pager.setPage(3));
    EXPECT_EQ(pager.page(), 3);
    pager.clampToPage(9);
    EXPECT_EQ(pager.page(), 3);
    pager.clampToPage(-2);
    EXPECT_EQ(pager.page(), 1);
}

TEST(ClientPagerTest, AShorterListKeepsThePageUntilItIsClamped) {
    ClientPager<int> pager(5);
    pager.setItems(numbers(12));
    ASSERT_TRUE(pager.setPage(3));
    pager.setItems(numbers(4));
    // setItems does not move the page: 3 is now past the single page left and shows nothing until
    // clamped.
    EXPECT_EQ(pager.page(), 3);
    EXPECT_TRUE(pager.pageItems().isEmpty());
    pager.clampToPage(pager.page());
    EXPECT_EQ(pager.page(), 1);
    EXPECT_EQ(pager.pageItems(), numbers(4));
}

TEST(ClientPagerTest, APageSizeReadAtEachUse) {
    int size = 10;
    // The lambda holds size by reference; a pager that kept the value from construction would
    // still answer 3 pages after the change.
    ClientPager<int> pager([&size] { return size; });
    pager.setItems(numbers(30));
    EXPECT_EQ(pager.totalPages(), 3);
    size = 30;
    EXPECT_EQ(pager.totalPages(), 1);
    EXPECT_EQ(pager.pageItems().size(), 30);
}

TEST(ClientPagerTest, SortsRemovesAndPrependsInPlace) {
    ClientPager<int> pager(2);
    pager.setItems({3, 1, 2});
    pager.sortBy([](int a, int b) { return a < b; });
    EXPECT_EQ(pager.items(), (QList<int>{1, 2, 3}));
    pager.removeIf([](int v) { return v == 2; });
    pager.prepend(9);
    EXPECT_EQ(pager.items(), (QList<int>{9, 1, 3}));
    EXPECT_EQ(pager.itemsOfPage(2), (QList<int>{3}));
    EXPECT_TRUE(pager.itemsOfPage(3).isEmpty());
}
