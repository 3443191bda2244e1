#pragma once

#include <functional>
#include <optional>
#include <QList>
#include <QString>
#include <QVariantMap>

class QWidget;

namespace shell {

// Builds a fresh page for the navigators.
using PageBuilder = std::function<QWidget*()>;

// The pages the shell's tabs, menus and dashboard open, each built anew per
// call through the page registry (the application registers the screens).
namespace shellpages {
QWidget* downloads();  // root tab 1
QWidget* home();  // root tab 2
QWidget* genres();  // root tab 3, and the mobile menu's categories entry
QWidget* profile();  // root tab 4
QWidget* login();  // root navigator, not a tracked screen
QWidget* editProfile();
QWidget* downloadSettings();
QWidget* notificationSettings();
QWidget* playerSettings();
QWidget* plans();
QWidget* watchlist();
QWidget* myPlaylists();
QWidget* followedPlaylists();
QWidget* myRequests();
QWidget* myComments();
QWidget* tickets();
QWidget* news();
QWidget* boxOffice();
QWidget* aiChat();
QWidget* faq();
QWidget* rules();
QWidget* about();
QWidget* top250Movies();
QWidget* top250Series();
QWidget* actors();
QWidget* directors();
// text = the query; query = the filter pairs in order (empty: a plain text search).
QWidget* searchResults(const QString& query, const QList<QPair<QString, QString>>& filter);
}  // namespace shellpages

// An entry of the side navigation or the mobile menu that pushes a page.
struct NavPageEntry {
    QString label;
    QString icon;  // asset path, empty for the text-only section entries
    PageBuilder build;
};

// The seven page entries in menu order ("دسته بندی ها" first; the side navigation skips it).
const QList<NavPageEntry>& navPageEntries();
// The four entries of the sections group "بخش ها".
const QList<NavPageEntry>& navSectionEntries();

// A root-tab entry of the navigation bars.
struct NavTabEntry {
    int index;
    QString label;
    QString icon;
    QString boldIcon;
};
// Index 0 (menu) to 4 (profile).
const QList<NavTabEntry>& navTabEntries();
const NavTabEntry& navTabEntry(int index);

// The page a user-dashboard label opens, none for labels that are not pages.
std::optional<PageBuilder> dashboardPageFor(const QString& label);
// The user-dashboard entry of the page with this key ("player_settings" ->
// "تنظیمات پخش کننده"); empty for a page without one.
QString dashboardEntryForPage(const QString& pageKey);
// What the dashboard marks for the page shown: its entry, else (a page the
// dashboard does not open) the page's title, which marks nothing.
QString dashboardSelectionFor(const QString& pageKey, const QString& pageTitle);

}  // namespace shell
