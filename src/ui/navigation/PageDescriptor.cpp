/*
 * Builds the key, title and tab data that identify a page to navigation. The four root tabs live
 * in one static map; the index lookup, the key test and the four tab functions in pages read it,
 * so a tab's key and title are written in one place. The other functions make a new descriptor on
 * each call, from fixed words or from a prefix joined with an id, media type, genre or query, and
 * mark it as no root tab.
 */
#include "ui/navigation/PageDescriptor.h"

namespace {
PageDescriptor fixed(const char* key, const char* title) {
    return PageDescriptor{QString::fromLatin1(key), QString::fromUtf8(title), false, std::nullopt};
}
// The index must equal the map key the entry is stored under: lookups go by the map key, while
// holders of the descriptor see tabIndex.
PageDescriptor rootTab(const char* key, const char* title, int index) {
    return PageDescriptor{QString::fromLatin1(key), QString::fromUtf8(title), true, index};
}
// withId("detail_", 42) gives "detail_42"; a negative id keeps its minus sign.
QString withId(const char* prefix, qint64 id) { return QString::fromLatin1(prefix) + QString::number(id); }
}  // namespace

const QMap<int, PageDescriptor>& rootTabDescriptors() {
    // Built on the first call and never changed afterwards, so callers may hold the reference or
    // iterate over it without a copy.
    static const QMap<int, PageDescriptor> map{
        {1, rootTab("downloads", "دانلودها", 1)},
        {2, rootTab("home", "خانه", 2)},
        {3, rootTab("category", "دسته‌بندی", 3)},
        {4, rootTab("profile", "پروفایل", 4)},
    };
    return map;
}

QString rootTabKey(int tabIndex) {
    const auto& map = rootTabDescriptors();
    auto it = map.find(tabIndex);
    // it->key is the descriptor's key field, not the map's integer key: index 2 gives "home",
    // index 5 an empty string.
    return it == map.end() ? QString() : it->key;
}

// Whole keys are compared, so "category" matches but "category_result_movie_drama" does not.
bool isRootTabKey(const QString& key) {
    for (const auto& d : rootTabDescriptors())
        if (d.key == key) return true;
    return false;
}

namespace pages {
// value() would quietly return a default descriptor with an empty key for a number absent from the
// map, so these four numbers must follow the map's entries.
PageDescriptor downloads() { return rootTabDescriptors().value(1); }
PageDescriptor home() { return rootTabDescriptors().value(2); }
PageDescriptor category() { return rootTabDescriptors().value(3); }
PageDescriptor profile() { return rootTabDescriptors().value(4); }
PageDescriptor aboutUs() { return fixed("about_us", "درباره ما"); }
PageDescriptor aiChat() { return fixed("ai_chat", "چت هوشمند"); }
PageDescriptor boxOffice() { return fixed("box_office", "باکس آفیس"); }
PageDescriptor news() { return fixed("news", "اخبار و بلاگ"); }
PageDescriptor actors() { return fixed("actors", "بازیگران"); }
PageDescriptor directors() { return fixed("directors", "کارگردانان"); }
PageDescriptor followingList() { return fixed("following_list", "لیست‌های دنبال‌شده"); }
PageDescriptor playlists() { return fixed("playlists", "لیست‌های من"); }
PageDescriptor editInformation() { return fixed("edit_information", "ویرایش اطلاعات"); }
PageDescriptor myComments() { return fixed("my_comments", "نظرات من"); }
PageDescriptor myRequests() { return fixed("my_requests", "درخواست‌های من"); }
PageDescriptor watchlist() { return fixed("watchlist", "لیست تماشا"); }
PageDescriptor allTickets() { return fixed("all_tickets", "همه تیکت‌ها"); }
PageDescriptor downloadSettings() { return fixed("download_settings", "تنظیمات دانلود"); }
PageDescriptor notificationSettings() { return fixed("notification_settings", "تنظیمات اعلان‌ها"); }
PageDescriptor playerSettings() { return fixed("player_settings", "تنظیمات پخش"); }
PageDescriptor subscription() { return fixed("subscription", "اشتراک"); }
PageDescriptor faq() { return fixed("faq", "سوالات پر تکرار"); }
PageDescriptor rules() { return fixed("rules", "قوانین و مقررات"); }

PageDescriptor titleDetail(qint64 contentId, const QString& persianTitle, const QString& englishTitle) {
    QString title = !persianTitle.isEmpty() ? persianTitle
        : !englishTitle.isEmpty()           ? englishTitle
                                            : QString::fromUtf8("جزییات");
    // The key depends on the id alone: the same content under another title keeps its key, though
    // operator== then finds the descriptors different.
    return PageDescriptor{withId("detail_", contentId), title, false, std::nullopt};
}

PageDescriptor categoryResult(const QString& typeKey, const QString& genre, const QString& title) {
    // Both parts enter the key unchanged: "movie" and "drama" give "category_result_movie_drama",
    // and an empty genre leaves a trailing underscore.
    return PageDescriptor{QStringLiteral("category_result_") + typeKey + QLatin1Char('_') + genre, title, false,
                          std::nullopt};
}

PageDescriptor mediaList(const QString& mediaTypeWire, const QString& title) {
    return PageDescriptor{QStringLiteral("media_list_") + mediaTypeWire, title, false, std::nullopt};
}

PageDescriptor searchResults(const QString& query) {
    return PageDescriptor{QStringLiteral("search_results_") + (query.isEmpty() ? QStringLiteral("all") : query),
                          QString::fromUtf8("جستجو"), false, std::nullopt};
}

PageDescriptor newsDetail(qint64 newsId, const QString& newsTitle) {
    return PageDescriptor{withId("news_detail_", newsId), newsTitle, false, std::nullopt};
}

PageDescriptor artistDetail(qint64 personId, const QString& name) {
    return PageDescriptor{withId("artist_detail_", personId), name.isEmpty() ? QString::fromUtf8("هنرمند") : name,
                          false, std::nullopt};
}

PageDescriptor playlistDetail(qint64 playlistId, const QString& name) {
    return PageDescriptor{withId("playlist_detail_", playlistId), name, false, std::nullopt};
}

PageDescriptor playlistSearch(qint64 playlistId) {
    return PageDescriptor{withId("playlist_search_", playlistId), QString::fromUtf8("جستجوی لیست پخش"), false,
                          std::nullopt};
}

PageDescriptor publicPlaylist(qint64 playlistId, const QString& name) {
    // Its own prefix keeps playlist 7 here, "public_playlist_7", apart from "playlist_detail_7"
    // and "playlist_search_7".
    return PageDescriptor{withId("public_playlist_", playlistId), name, false, std::nullopt};
}

PageDescriptor ranked(const QString& mediaTypeWire, const QString& title) {
    return PageDescriptor{QStringLiteral("ranked_") + mediaTypeWire, title, false, std::nullopt};
}
}  // namespace pages
