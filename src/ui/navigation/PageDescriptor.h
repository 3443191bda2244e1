#pragma once

#include <optional>
#include <QMap>
#include <QString>

// How a screen names itself to the navigation controller.
struct PageDescriptor {
    QString key;  // a fixed word, or a prefix followed by an id or a query
    QString title;  // Persian title (shown by the user dashboard menu)
    bool isRootTab = false;  // true only for the four root-tab pages
    std::optional<int> tabIndex;  // 1..4 for root-tab pages

    bool operator==(const PageDescriptor&) const = default;
};

// Root tab index (1 downloads, 2 home, 3 category, 4 profile) to its descriptor.
const QMap<int, PageDescriptor>& rootTabDescriptors();
// The root-tab key of a tab index, empty for an index outside 1..4.
QString rootTabKey(int tabIndex);
bool isRootTabKey(const QString& key);

// The page-key table. Fixed pages:
namespace pages {
PageDescriptor downloads();
PageDescriptor home();
PageDescriptor category();
PageDescriptor profile();
PageDescriptor aboutUs();
PageDescriptor aiChat();
PageDescriptor boxOffice();
PageDescriptor news();
PageDescriptor actors();
PageDescriptor directors();
PageDescriptor followingList();
PageDescriptor playlists();
PageDescriptor editInformation();
PageDescriptor myComments();
PageDescriptor myRequests();
PageDescriptor watchlist();
PageDescriptor allTickets();
PageDescriptor downloadSettings();
PageDescriptor notificationSettings();
PageDescriptor playerSettings();
PageDescriptor subscription();
PageDescriptor faq();
PageDescriptor rules();

// Pages built from their arguments. Ids are written in decimal; media types
// by their wire name ("anime", "movie", "series").
// Title: persianTitle when not empty, else englishTitle when not empty, else "جزییات".
PageDescriptor titleDetail(qint64 contentId, const QString& persianTitle, const QString& englishTitle);
PageDescriptor categoryResult(const QString& typeKey, const QString& genre, const QString& title);
PageDescriptor mediaList(const QString& mediaTypeWire, const QString& title);
// Key "search_results_" + query, or + "all" for an empty query; title "جستجو".
PageDescriptor searchResults(const QString& query);
PageDescriptor newsDetail(qint64 newsId, const QString& newsTitle);
// Title: the name when not empty, else "هنرمند".
PageDescriptor artistDetail(qint64 personId, const QString& name);
PageDescriptor playlistDetail(qint64 playlistId, const QString& name);
PageDescriptor playlistSearch(qint64 playlistId);
PageDescriptor publicPlaylist(qint64 playlistId, const QString& name);
PageDescriptor ranked(const QString& mediaTypeWire, const QString& title);
}  // namespace pages
