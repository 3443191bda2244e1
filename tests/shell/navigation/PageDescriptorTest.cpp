/*
 * Pins the keys and titles of page descriptors: the root tabs as looked up by number, and the
 * other pages as built from their arguments, including what stands in for an empty title.
 */
#include "shell/navigation/PageDescriptor.h"

#include <gtest/gtest.h>

TEST(PageDescriptorTest, RootTabsMatchTheirPages) {
    const auto& tabs = rootTabDescriptors();
    ASSERT_EQ(tabs.size(), 4);
    const PageDescriptor expected[] = {pages::downloads(), pages::home(), pages::category(), pages::profile()};
    // Tabs are numbered from 1 and the array from 0, so tab 1 is compared with expected[0], the
    // downloads page.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(tabs.value(i), expected[i - 1]);
        EXPECT_TRUE(tabs.value(i).isRootTab);
        EXPECT_EQ(tabs.value(i).tabIndex, i);
        EXPECT_TRUE(isRootTabKey(tabs.value(i).key));
    }
    EXPECT_EQ(rootTabKey(2), QStringLiteral("home"));
    // 0 and 5 lie just outside 1 to 4 and must give an empty key rather than a neighbour's.
    EXPECT_TRUE(rootTabKey(0).isEmpty());
    EXPECT_TRUE(rootTabKey(5).isEmpty());
    EXPECT_FALSE(isRootTabKey(QStringLiteral("news")));
    EXPECT_EQ(pages::category().title, QString::fromUtf8("دستهبندی"));
}

// The title of a detail page is the first non-empty one of the two names given, then a fixed word.
// Ids go into keys as plain numbers, sign included, so -2 gives public_playlist_-2.
TEST(PageDescriptorTest, BuiltKeysAndTitleFallbacks) {
    struct Case { PageDescriptor d; const char* key; const char* title; };
    const Case cases[] = {
        {pages::titleDetail(12, QString::fromUtf8("پرستیژ"), QStringLiteral("The Prestige")), "detail_12", "پرستیژ"},
        {pages::titleDetail(12, QString(), QStringLiteral("The Prestige")), "detail_12", "The Prestige"},
        {pages::titleDetail(12, QString(), QString()), "detail_12", "جزییات"},
        {pages::searchResults(QString()), "search_results_all", "جستجو"},
        {pages::searchResults(QStringLiteral("matrix")), "search_results_matrix", "جستجو"},
        {pages::artistDetail(4, QString()), "artist_detail_4", "هنرمند"},
        {pages::categoryResult(QStringLiteral("movie"), QStringLiteral("drama"), QStringLiteral("T")),
         "category_result_movie_drama", "T"},
        {pages::mediaList(QStringLiteral("anime"), QStringLiteral("T")), "media_list_anime", "T"},
        {pages::ranked(QStringLiteral("series"), QStringLiteral("T")), "ranked_series", "T"},
        {pages::playlistSearch(31), "playlist_search_31", "جستجوی لیست پخش"},
        {pages::publicPlaylist(-2, QStringLiteral("L")), "public_playlist_-2", "L"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.d.key, QString::fromUtf8(c.key));
        EXPECT_EQ(c.d.title, QString::fromUtf8(c.title)) << c.key;
        EXPECT_FALSE(c.d.isRootTab);
        EXPECT_FALSE(c.d.tabIndex.has_value());
    }
}
