/*
 * Checks page descriptors against literal keys, titles and tab fields. Each test sets up a table
 * of expected values and runs one loop over its rows. The first test covers the root tabs, looked
 * up by index, and the pages built without arguments; the second covers builders whose key or
 * title depends on what they are given. Expected texts are UTF-8 literals, converted with
 * QString::fromUtf8 before they are compared.
 */
#include "ui/navigation/PageDescriptor.h"

#include <gtest/gtest.h>

// The titles the client shows, exactly: zero-width non-joiners where Persian
// keeps a word's parts apart ("دسته‌بندی", "لیست‌های"), spaces where the text has them.
TEST(PageDescriptorTest, ShownPageTitlesAreExact) {
    struct Root {
        int index;
        const char* key;
        const char* title;
    };
    const Root roots[] = {{1, "downloads", "دانلودها"},
                          {2, "home", "خانه"},
                          {3, "category", "دسته\u200cبندی"},
                          {4, "profile", "پروفایل"}};
    // A wrong count ends the test here. Qt's value() gives a default-constructed descriptor for an
    // absent index, so a missing tab shows up as a key mismatch in the loop.
    ASSERT_EQ(rootTabDescriptors().size(), 4);
    for (const Root& r : roots) {
        const PageDescriptor d = rootTabDescriptors().value(r.index);
        EXPECT_EQ(d.key, QString::fromUtf8(r.key));
        // The streamed key tells which row failed, as all rows share this source line.
        EXPECT_EQ(d.title, QString::fromUtf8(r.title)) << r.key;
        EXPECT_TRUE(d.isRootTab);
        EXPECT_EQ(d.tabIndex, r.index);
        EXPECT_EQ(rootTabKey(r.index), QString::fromUtf8(r.key));
        EXPECT_TRUE(isRootTabKey(d.key));
    }
    // Tab indexes run from 1 to 4, so 0 and 5 are the nearest ones outside and must give an empty
    // key. "news" is a real page key, yet not a tab's.
    EXPECT_TRUE(rootTabKey(0).isEmpty());
    EXPECT_TRUE(rootTabKey(5).isEmpty());
    EXPECT_FALSE(isRootTabKey(QStringLiteral("news")));

    struct Fixed {
        PageDescriptor d;
        const char* key;
        const char* title;
    };
    const Fixed fixed[] = {
        {pages::aboutUs(), "about_us", "درباره ما"},
        {pages::aiChat(), "ai_chat", "چت هوشمند"},
        {pages::boxOffice(), "box_office", "باکس آفیس"},
        {pages::news(), "news", "اخبار و بلاگ"},
        {pages::actors(), "actors", "بازیگران"},
        {pages::directors(), "directors", "کارگردانان"},
        {pages::followingList(), "following_list", "لیست\u200cهای دنبال\u200cشده"},
        {pages::playlists(), "playlists", "لیست\u200cهای من"},
        {pages::editInformation(), "edit_information", "ویرایش اطلاعات"},
        {pages::myComments(), "my_comments", "نظرات من"},
        {pages::myRequests(), "my_requests", "درخواست\u200cهای من"},
        {pages::watchlist(), "watchlist", "لیست تماشا"},
        {pages::allTickets(), "all_tickets", "همه تیکت\u200cها"},
        {pages::downloadSettings(), "download_settings", "تنظیمات دانلود"},
        {pages::notificationSettings(), "notification_settings", "تنظیمات اعلان\u200cها"},
        {pages::playerSettings(), "player_settings", "تنظیمات پخش"},
        {pages::subscription(), "subscription", "اشتراک"},
        {pages::faq(), "faq", "سوالات پر تکرار"},
        {pages::rules(), "rules", "قوانین و مقررات"},
    };
    for (const Fixed& f : fixed) {
        EXPECT_EQ(f.d.key, QString::fromUtf8(f.key));
        EXPECT_EQ(f.d.title, QString::fromUtf8(f.title)) << f.key;
        EXPECT_FALSE(f.d.isRootTab);
        // The index must be unset, not merely 0.
        EXPECT_FALSE(f.d.tabIndex.has_value());
    }
}

TEST(PageDescriptorTest, BuiltKeysAndTitleFallbacks) {
    struct Case {
        PageDescriptor d;
        const char* key;
        const char* title;
    };
    // titleDetail shows its first non-empty name, else a fixed title, while the key stays
    // detail_12. An empty search gets the suffix "all", and a negative id keeps its sign, as in
    // public_playlist_-2.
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
