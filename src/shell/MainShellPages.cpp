#include "shell/MainShellPages.h"

#include "account/DownloadSettingsScreen.h"
#include "services/download/DownloadsScreen.h"

#include "shell/PageDescriptor.h"
#include "shell/PlaceholderScreen.h"

#include <QHash>

namespace {
bool placeholdersOnly = false;
}

void setShellPagesPlaceholdersOnly(bool on) { placeholdersOnly = on; }
bool shellPagesPlaceholdersOnly() { return placeholdersOnly; }

namespace shellpages {
QWidget* downloads() {
    if (placeholdersOnly) return makePlaceholderScreen(pages::downloads());
    return createTrackedScreen<DownloadsScreen>();
}
QWidget* home() { return makePlaceholderScreen(pages::home(), 2400); }
QWidget* genres() { return makePlaceholderScreen(pages::category()); }
QWidget* profile() { return makePlaceholderScreen(pages::profile()); }
QWidget* login() { return new PlaceholderLoginScreen; }
QWidget* editProfile() { return makePlaceholderScreen(pages::editInformation()); }
QWidget* downloadSettings() {
    if (placeholdersOnly) return makePlaceholderScreen(pages::downloadSettings());
    return createTrackedScreen<DownloadSettingsScreen>();
}
QWidget* notificationSettings() { return makePlaceholderScreen(pages::notificationSettings()); }
QWidget* playerSettings() { return makePlaceholderScreen(pages::playerSettings()); }
QWidget* plans() { return makePlaceholderScreen(pages::subscription()); }
QWidget* watchlist() { return makePlaceholderScreen(pages::watchlist()); }
QWidget* myPlaylists() { return makePlaceholderScreen(pages::playlists()); }
QWidget* followedPlaylists() { return makePlaceholderScreen(pages::followingList()); }
QWidget* myRequests() { return makePlaceholderScreen(pages::myRequests()); }
QWidget* myComments() { return makePlaceholderScreen(pages::myComments()); }
QWidget* tickets() { return makePlaceholderScreen(pages::allTickets()); }
QWidget* news() { return makePlaceholderScreen(pages::news()); }
QWidget* boxOffice() { return makePlaceholderScreen(pages::boxOffice()); }
QWidget* aiChat() { return makePlaceholderScreen(pages::aiChat()); }
QWidget* faq() { return makePlaceholderScreen(pages::faq()); }
QWidget* rules() { return makePlaceholderScreen(pages::rules()); }
QWidget* about() { return makePlaceholderScreen(pages::aboutUs()); }
QWidget* top250Movies() {
    return makePlaceholderScreen(pages::ranked(QStringLiteral("movie"), QStringLiteral("250 فیلم برتر")));
}
QWidget* top250Series() {
    return makePlaceholderScreen(pages::ranked(QStringLiteral("series"), QStringLiteral("250 سریال برتر")));
}
QWidget* actors() { return makePlaceholderScreen(pages::actors()); }
QWidget* directors() { return makePlaceholderScreen(pages::directors()); }
QWidget* searchResults(const QString& query, const QVariantMap& filter) {
    (void)filter;
    return makePlaceholderScreen(pages::searchResults(query));
}
} // namespace shellpages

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
    if (it == table.constEnd()) return std::nullopt;
    return *it;
}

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

const QList<NavPageEntry>& navSectionEntries() {
    static const QList<NavPageEntry> entries = {
        {QStringLiteral("250 فیلم برتر"), QString(), shellpages::top250Movies},
        {QStringLiteral("250 سریال برتر"), QString(), shellpages::top250Series},
        {QStringLiteral("بازیگران"), QString(), shellpages::actors},
        {QStringLiteral("کارگردانان"), QString(), shellpages::directors},
    };
    return entries;
}

const QList<NavTabEntry>& navTabEntries() {
    static const QList<NavTabEntry> entries = {
        {0, QStringLiteral("منو"), QStringLiteral("assets/icons/menu.svg"), QStringLiteral("assets/icons/menu_bold.svg")},
        {1, QStringLiteral("دانلودها"), QStringLiteral("assets/icons/downloads.svg"), QStringLiteral("assets/icons/downloads_bold.svg")},
        {2, QStringLiteral("خانه"), QStringLiteral("assets/icons/home.svg"), QStringLiteral("assets/icons/home_bold.svg")},
        {3, QStringLiteral("دستهبندی"), QStringLiteral("assets/icons/categori.svg"), QStringLiteral("assets/icons/categori_bold.svg")},
        {4, QStringLiteral("پروفایل"), QStringLiteral("assets/icons/profile.svg"), QStringLiteral("assets/icons/profile_bold.svg")},
    };
    return entries;
}

const NavTabEntry& navTabEntry(int index) { return navTabEntries().at(qBound(0, index, 4)); }
