#include "app/RegisterPages.h"

#include "account/DownloadSettingsScreen.h"
#include "account/login/LoginScreen.h"
#include "account/settings/NotificationSettingsScreen.h"
#include "account/settings/PlayerSettingsScreen.h"
#include "account/notifications/NotificationBell.h"
#include "account/plans/PlansScreen.h"
#include "account/profile/EditProfileScreen.h"
#include "account/profile/ProfileTab.h"
#include "lists/assistant/AiChatScreen.h"
#include "lists/help/AboutScreen.h"
#include "lists/help/HelpScreens.h"
#include "lists/requests/MyRequestsScreen.h"
#include "lists/support/ProfileSupportCard.h"
#include "lists/support/TicketsScreen.h"
#include "app/MainWindow.h"
#include "catalogue/media/ContentRef.h"
#include "catalogue/CataloguePages.h"
#include "catalogue/categories/GenresScreen.h"
#include "catalogue/home/HomeScreen.h"
#include "components/PlaceholderPages.h"
#include "lists/ListPages.h"
#include "lists/history/ContinueWatchingSection.h"
#include "player/internal/PlayerArgs.h"
#include "player/internal/PlayerScreen.h"
#include "player/links/DownloadLinksTab.h"
#include "player/links/WatchOnlineTab.h"
#include "player/platform/WindowFullscreen.h"
#include "services/download/ui/DownloadsScreen.h"
#include "shell/navigation/PageRegistry.h"
#include "shell/navigation/TrackedScreenState.h"

#include <QWidget>
#include <QWindow>

void registerAppPages() {
    registerPlaceholderPages();
    registerCataloguePages();
    registerListPages();
    registerPage(routes::downloads, [](const PageArgs&) -> QWidget* { return makeDownloadsScreen(); });
    registerPage(routes::home, [](const PageArgs&) -> QWidget* { return createTrackedScreen<HomeScreen>(); });
    registerPage(routes::continueWatching, [](const PageArgs&) -> QWidget* { return new ContinueWatchingSection; });
    registerPage(routes::category, [](const PageArgs&) -> QWidget* { return createTrackedScreen<GenresScreen>(); });
    registerPage(routes::downloadSettings, [](const PageArgs&) -> QWidget* { return makeDownloadSettingsScreen(); });
    registerPage(routes::login, [](const PageArgs&) -> QWidget* { return new LoginScreen; });
    registerPage(routes::profile, [](const PageArgs&) -> QWidget* { return createTrackedScreen<ProfileTab>(); });
    registerPage(routes::editInformation,
                 [](const PageArgs&) -> QWidget* { return createTrackedScreen<EditProfileScreen>(); });
    registerPage(routes::subscription, [](const PageArgs&) -> QWidget* { return createTrackedScreen<PlansScreen>(); });
    registerPage(routes::notificationSettings,
                 [](const PageArgs&) -> QWidget* { return makeNotificationSettingsScreen(); });
    registerPage(routes::playerSettings, [](const PageArgs&) -> QWidget* { return makePlayerSettingsScreen(); });
    registerPage(routes::downloadLinksTab,
                 [](const PageArgs& args) -> QWidget* { return new DownloadLinksTab(ContentRef(args.data)); });
    registerPage(routes::watchOnlineTab,
                 [](const PageArgs& args) -> QWidget* { return new WatchOnlineTab(ContentRef(args.data)); });
    registerPage(routes::allTickets, [](const PageArgs&) -> QWidget* { return createTrackedScreen<TicketsScreen>(); });
    registerPage(routes::faq, [](const PageArgs&) -> QWidget* { return createTrackedScreen<FaqScreen>(); });
    registerPage(routes::rules, [](const PageArgs&) -> QWidget* { return createTrackedScreen<RulesScreen>(); });
    registerPage(routes::aboutUs, [](const PageArgs&) -> QWidget* { return createTrackedScreen<AboutScreen>(); });
    registerPage(routes::myRequests, [](const PageArgs&) -> QWidget* { return createTrackedScreen<MyRequestsScreen>(); });
    registerPage(routes::aiChat, [](const PageArgs&) -> QWidget* { return createTrackedScreen<AiChatScreen>(); });
    profileTabSlots().supportCard = makeProfileSupportSlot;
    registerPage(routes::notificationBell, [](const PageArgs&) -> QWidget* { return new NotificationBell; });
    registerPage(routes::player, [](const PageArgs& args) -> QWidget* {
        return new PlayerScreen(PlayerArgs::fromJson(args.data));
    });
    // The player's full screen switches the client's one window, through the window service.
    WindowFullscreen::instance().setOptions(WindowFullscreen::Options{
        150,
        [] {
            QWidget* w = WindowService::instance().mainWindow();
            return w ? w->window()->windowHandle() : nullptr;
        },
        [] { return ensureWindowManager(); }});
}
