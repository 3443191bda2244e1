/*
 * Builds the shell's pages by route key and holds the tables behind its menus and tabs. The tables
 * store builder functions, so a page comes into being only when its builder is called. One pair of
 * lookups goes from a dashboard label to its page and from a page key back to its label; the
 * labels serve as keys, so their spelling must agree in both. The lists are built on first use and
 * returned by reference, and they stay valid until the program ends.
 */
#include "shell/MainShellPages.h"

#include "ui/navigation/PageRegistry.h"

#include <QHash>

namespace shell {

namespace shellpages {
QWidget* downloads() { return createPage(routes::downloads); }
QWidget* home() { return createPage(routes::home); }
QWidget* genres() { return createPage(routes::category); }
QWidget* profile() { return createPage(routes::profile); }
QWidget* login() { return createPage(routes::login); }
QWidget* editProfile() { return createPage(routes::editInformation); }
QWidget* downloadSettings() { return createPage(routes::downloadSettings); }
QWidget* notificationSettings() { return createPage(routes::notificationSettings); }
QWidget* playerSettings() { return createPage(routes::playerSettings); }
QWidget* plans() { return createPage(routes::subscription); }
QWidget* watchlist() { return createPage(routes::watchlist); }
QWidget* myPlaylists() { return createPage(routes::playlists); }
QWidget* followedPlaylists() { return createPage(routes::followingList); }
QWidget* myRequests() { return createPage(routes::myRequests); }
QWidget* myComments() { return createPage(routes::myComments); }
QWidget* tickets() { return createPage(routes::allTickets); }
QWidget* news() { return createPage(routes::news); }
QWidget* boxOffice() { return createPage(routes::boxOffice); }
QWidget* aiChat() { return createPage(routes::aiChat); }
QWidget* faq() { return createPage(routes::faq); }
QWidget* rules() { return createPage(routes::rules); }
QWidget* about() { return createPage(routes::aboutUs); }
// Both top lists share one route and differ only in the second field of PageArgs. The braces fill
// the struct by position, so reordering its fields would send the word elsewhere.
QWidget* top250Movies() { return createPage(routes::ranked, PageArgs{{}, QStringLiteral("movie"), {}, {}}); }
QWidget* top250Series() { return createPage(routes::ranked, PageArgs{{}, QStringLiteral("series"), {}, {}}); }
QWidget* actors() { return createPage(routes::actors); }
QWidget* directors() { return createPage(routes::directors); }
// Sets only the text and the query pairs, leaving the other arguments at their defaults. The pairs
// stay a list, which keeps their order and allows a key to repeat.
QWidget* searchResults(const QString& query, const QList<QPair<QString, QString>>& filter) {
    PageArgs args;
    args.text = query;
    args.query = filter;
    return createPage(routes::searchResults, args);
}
}  // namespace shellpages

// Finds the builder for a dashboard label by exact match. Labels that are actions, such as "خروج",
// are not in the table and give nullopt, as does any unknown text.
std::optional<PageBuilder> dashboardPageFor(const QString& label) {
    static const QHash<QString, PageBuilder> table = {
        {QStringLiteral("ویرایش اطلاعات"), shellpages::editProfile},
        {QStringLiteral("تنظیمات دانلود"), shellpages::downloadSettings},
        {QStringLiteral("تنظیمات اعلانات"), shellpages::notificationSettings},
        {QStringLiteral("تنظیمات پخش کننده"), shellpages::playerSettings},
        {QStringLiteral("اشتراک"), shellpages::plans},
        {QStringLiteral("لیست تماشا"), shellpages::watchlist},
        {QStringLiteral("لیست پخش من"), shellpages::myPlaylists},
        {QStringLiteral("لیست دنبال شده ها"), shellpages::followedPlaylists},
        {QStringLiteral("درخواست های من"), shellpages::myRequests},
        {QStringLiteral("نظرات من"), shellpages::myComments},
    };
    auto it = table.constFind(label);
    // A plain value() would hand back a default-constructed builder for an unknown label; the
    // explicit check lets the caller tell a miss from a page.
    if (it == table.constEnd()) return std::nullopt;
    return *it;
}

// Reverse of dashboardPageFor: the same ten labels appear in both tables, so an entry added,
// renamed or removed there needs the same change here.
QString dashboardEntryForPage(const QString& pageKey) {
    // Five pages carry titles other than their entry's label ("تنظیمات پخش" for
    // "تنظیمات پخش کننده"), so the entry is found by the page's key.
    static const QHash<QString, QString> table = {
        {routes::editInformation, QStringLiteral("ویرایش اطلاعات")},
        {routes::downloadSettings, QStringLiteral("تنظیمات دانلود")},
        {routes::notificationSettings, QStringLiteral("تنظیمات اعلانات")},
        {routes::playerSettings, QStringLiteral("تنظیمات پخش کننده")},
        {routes::subscription, QStringLiteral("اشتراک")},
        {routes::watchlist, QStringLiteral("لیست تماشا")},
        {routes::playlists, QStringLiteral("لیست پخش من")},
        {routes::followingList, QStringLiteral("لیست دنبال شده ها")},
        {routes::myRequests, QStringLiteral("درخواست های من")},
        {routes::myComments, QStringLiteral("نظرات من")},
    };
    // A key without an entry yields an empty string, which dashboardSelectionFor reads as "not a
    // dashboard page".
    return table.value(pageKey);
}

// Prefers the entry's label and falls back to the page's own title. For routes::playerSettings
// titled "تنظیمات پخش" it returns "تنظیمات پخش کننده"; for routes::news it returns the title as
// given.
QString dashboardSelectionFor(const QString& pageKey, const QString& pageTitle) {
    const QString entry = dashboardEntryForPage(pageKey);
    return entry.isEmpty() ? pageTitle : entry;
}

// Menu pages with an icon each, in list order. The first title, "دسته بندی ها", is not the text of
// the tab in navTabEntries, so the two can't be matched by comparing titles.
const QList<NavPageEntry>& navPageEntries() {
    static const QList<NavPageEntry> entries = {
        {QStringLiteral("دسته بندی ها"), QStringLiteral("assets/icons/categori.svg"), shellpages::genres},
        {QStringLiteral("اخبار و بلاگ"), QStringLiteral("assets/icons/news.svg"), shellpages::news},
        {QStringLiteral("باکس آفیس"), QStringLiteral("assets/icons/boxoffice.svg"), shellpages::boxOffice},
        {QStringLiteral("دستیار هوشمند AI"), QStringLiteral("assets/icons/ai.svg"), shellpages::aiChat},
        {QStringLiteral("سوالات پر تکرار"), QStringLiteral("assets/icons/help.svg"), shellpages::faq},
        {QStringLiteral("قوانین و مقررات"), QStringLiteral("assets/icons/rules.svg"), shellpages::rules},
        {QStringLiteral("درباره ما"), QStringLiteral("assets/icons/informationcircle.svg"), shellpages::about},
    };
    return entries;
}

// These entries carry an empty icon path, so code that draws them must not expect an image.
const QList<NavPageEntry>& navSectionEntries() {
    static const QList<NavPageEntry> entries = {
        {QStringLiteral("250 فیلم برتر"), QString(), shellpages::top250Movies},
        {QStringLiteral("250 سریال برتر"), QString(), shellpages::top250Series},
        {QStringLiteral("بازیگران"), QString(), shellpages::actors},
        {QStringLiteral("کارگردانان"), QString(), shellpages::directors},
    };
    return entries;
}

// Each entry's number equals its position in the list. navTabEntry looks up by position, so a
// reordered list would return the wrong tab. The two paths are the plain and the bold icon.
const QList<NavTabEntry>& navTabEntries() {
    static const QList<NavTabEntry> entries = {
        {0, QStringLiteral("منو"), QStringLiteral("assets/icons/menu.svg"),
         QStringLiteral("assets/icons/menu_bold.svg")},
        {1, QStringLiteral("دانلودها"), QStringLiteral("assets/icons/downloads.svg"),
         QStringLiteral("assets/icons/downloads_bold.svg")},
        {2, QStringLiteral("خانه"), QStringLiteral("assets/icons/home.svg"),
         QStringLiteral("assets/icons/home_bold.svg")},
        {3, QStringLiteral("دسته‌بندی"), QStringLiteral("assets/icons/categori.svg"),
         QStringLiteral("assets/icons/categori_bold.svg")},
        {4, QStringLiteral("پروفایل"), QStringLiteral("assets/icons/profile.svg"),
         QStringLiteral("assets/icons/profile_bold.svg")},
    };
    return entries;
}

// Out-of-range indexes are clamped, not rejected: -1 gives entry 0 and 7 gives entry 4. The upper
// bound is the last position of the five tabs and must change with the list, or at() could run
// past its end or a new tab stay out of reach.
const NavTabEntry& navTabEntry(int index) { return navTabEntries().at(qBound(0, index, 4)); }

}  // namespace shell
