#pragma once

#include "core/ContentRef.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QWidget;
struct MediaCard;

// What a page is opened with. Each route reads the fields it needs.
struct PageArgs {
    QString id;  // a content, news, person or playlist id, in decimal
    QString text;  // a query, a media type's wire name or a title
    QList<QPair<QString, QString>> query;  // ordered query pairs (a filter)
    nlohmann::json data;  // a card or row handed over as the server sent it
    // A whole title handed to a view the title page places: its copies share one document, so
    // a long detail is not copied again for every view of it.
    ContentRef content = {};
    // The widget such a view is made in: made in place, its widgets take their parent's style
    // and palette as they are made, instead of all over again when moved under it.
    QWidget* parent = nullptr;
};

using PageFactory = std::function<QWidget*(const PageArgs&)>;

// The routes the shell and the features open each other's pages by. Fixed pages use
// their page key; a feature adding a route adds its name here.
namespace routes {
inline const QString downloads = QStringLiteral("downloads");
inline const QString home = QStringLiteral("home");
inline const QString category = QStringLiteral("category");
inline const QString profile = QStringLiteral("profile");
inline const QString login = QStringLiteral("login");
inline const QString editInformation = QStringLiteral("edit_information");
inline const QString downloadSettings = QStringLiteral("download_settings");
inline const QString notificationSettings = QStringLiteral("notification_settings");
inline const QString playerSettings = QStringLiteral("player_settings");
inline const QString subscription = QStringLiteral("subscription");
inline const QString watchlist = QStringLiteral("watchlist");
inline const QString playlists = QStringLiteral("playlists");
inline const QString followingList = QStringLiteral("following_list");
inline const QString myRequests = QStringLiteral("my_requests");
inline const QString myComments = QStringLiteral("my_comments");
inline const QString allTickets = QStringLiteral("all_tickets");
inline const QString news = QStringLiteral("news");
inline const QString boxOffice = QStringLiteral("box_office");
inline const QString aiChat = QStringLiteral("ai_chat");
inline const QString faq = QStringLiteral("faq");
inline const QString rules = QStringLiteral("rules");
inline const QString aboutUs = QStringLiteral("about_us");
inline const QString actors = QStringLiteral("actors");
inline const QString directors = QStringLiteral("directors");
inline const QString ranked = QStringLiteral("ranked");  // text: "movie" or "series"
inline const QString searchResults = QStringLiteral("search_results");  // text: query; query: filter
inline const QString titleDetail = QStringLiteral("title_detail");  // data: the card; id: content id
inline const QString player = QStringLiteral("player");  // data: the player's arguments
inline const QString notificationBell = QStringLiteral("notification_bell");  // the top bar's bell (not a page)
inline const QString genreListing = QStringLiteral("genre_listing");  // data: {"title", "type", "genre"}
inline const QString filteredListing =
    QStringLiteral("filtered_listing");  // text: media type; data: {"title", "empty_text"}
inline const QString newsDetail = QStringLiteral("news_detail");  // data: the news item; id: news id; text: its title
inline const QString artist = QStringLiteral("artist");  // data: the person; id: person id
inline const QString playlistDetail =
    QStringLiteral("playlist_detail");  // id: playlist id; text: its name; data: its cards
inline const QString playlistSearch = QStringLiteral("playlist_search");  // id: playlist id
inline const QString publicPlaylist = QStringLiteral("public_playlist");  // id: playlist id; text: its name
// Views the title page places, built by the features that own them (content: the title; id: content id;
// parent: the page's column they are made in).
inline const QString downloadLinksTab = QStringLiteral("download_links_tab");
inline const QString watchOnlineTab = QStringLiteral("watch_online_tab");
inline const QString titleLists = QStringLiteral("title_lists");  // id: content id
// The continue-watching rail the home page places below its slider (no arguments).
inline const QString continueWatching = QStringLiteral("continue_watching");
}  // namespace routes

// Builders of every page by route. The application registers the features' screens at
// start-up; the shell and the features only name routes, never another feature's class.
// A later registration of a route replaces the earlier one.
void registerPage(const QString& route, PageFactory factory);
bool hasPage(const QString& route);
// Every registered route, sorted (a check over all pages walks them).
QStringList registeredRoutes();
// A fresh page for `route`; none (logged) for a route nobody registered.
QWidget* createPage(const QString& route, const PageArgs& args = {});

// What routes::titleDetail is opened with for a card of a list.
PageArgs titleDetailArgs(const MediaCard& card);
// Forgets every registration (tests).
void clearPageRegistry();
