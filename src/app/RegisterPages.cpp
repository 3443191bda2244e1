#include "app/RegisterPages.h"

#include "app/MainWindow.h"
#include "core/ContentRef.h"
#include "features/account/login/LoginScreen.h"
#include "features/account/notifications/NotificationBell.h"
#include "features/account/plans/PlansScreen.h"
#include "features/account/profile/EditProfileScreen.h"
#include "features/account/profile/ProfileTab.h"
#include "features/account/settings/DownloadSettingsScreen.h"
#include "features/account/settings/NotificationSettingsScreen.h"
#include "features/account/settings/PlayerSettingsScreen.h"
#include "features/catalogue/categories/GenresScreen.h"
#include "features/catalogue/home/HomeScreen.h"
#include "features/catalogue/registration/CataloguePages.h"
#include "features/downloads/ui/DownloadsScreen.h"
#include "features/lists/assistant/AiChatScreen.h"
#include "features/lists/help/AboutScreen.h"
#include "features/lists/help/HelpScreens.h"
#include "features/lists/history/ContinueWatchingSection.h"
#include "features/lists/registration/ListPages.h"
#include "features/lists/requests/MyRequestsScreen.h"
#include "features/lists/support/ProfileSupportCard.h"
#include "features/lists/support/TicketsScreen.h"
#include "features/player/builtin/PlayerArgs.h"
#include "features/player/builtin/PlayerScreen.h"
#include "features/player/links/DownloadLinksTab.h"
#include "features/player/links/WatchOnlineTab.h"
#include "features/player/platform/WindowFullscreen.h"
#include "ui/components/PlaceholderPages.h"
#include "ui/navigation/PageRegistry.h"
#include "ui/navigation/TrackedScreenState.h"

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
    registerPage(routes::myRequests,
                 [](const PageArgs&) -> QWidget* { return createTrackedScreen<MyRequestsScreen>(); });
    registerPage(routes::aiChat, [](const PageArgs&) -> QWidget* { return createTrackedScreen<AiChatScreen>(); });
    profileTabSlots().supportCard = makeProfileSupportSlot;
    registerPage(routes::notificationBell, [](const PageArgs&) -> QWidget* { return new NotificationBell; });
    registerPage(routes::player,
                 [](const PageArgs& args) -> QWidget* { return new PlayerScreen(PlayerArgs::fromJson(args.data)); });
    // The player's full screen switches the client's one window, through the window service.
    WindowFullscreen::instance().setOptions(
        WindowFullscreen::Options{150,
                                  [] {
                                      QWidget* w = WindowService::instance().mainWindow();
                                      return w ? w->window()->windowHandle() : nullptr;
                                  },
                                  [] { return ensureWindowManager(); }});
}
