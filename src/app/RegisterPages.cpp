#include "app/RegisterPages.h"

#include "account/DownloadSettingsScreen.h"
#include "account/login/LoginScreen.h"
#include "account/notifications/NotificationBell.h"
#include "account/plans/PlansScreen.h"
#include "account/profile/EditProfileScreen.h"
#include "account/profile/ProfileTab.h"
#include "catalogue/categories/GenresScreen.h"
#include "components/PlaceholderPages.h"
#include "services/download/ui/DownloadsScreen.h"
#include "shell/navigation/PageRegistry.h"
#include "shell/navigation/TrackedScreenState.h"

void registerAppPages() {
    registerPlaceholderPages();
    registerPage(routes::downloads, [](const PageArgs&) -> QWidget* { return makeDownloadsScreen(); });
    registerPage(routes::category, [](const PageArgs&) -> QWidget* { return createTrackedScreen<GenresScreen>(); });
    registerPage(routes::downloadSettings, [](const PageArgs&) -> QWidget* { return makeDownloadSettingsScreen(); });
    registerPage(routes::login, [](const PageArgs&) -> QWidget* { return new LoginScreen; });
    registerPage(routes::profile, [](const PageArgs&) -> QWidget* { return createTrackedScreen<ProfileTab>(); });
    registerPage(routes::editInformation,
                 [](const PageArgs&) -> QWidget* { return createTrackedScreen<EditProfileScreen>(); });
    registerPage(routes::subscription, [](const PageArgs&) -> QWidget* { return createTrackedScreen<PlansScreen>(); });
    registerPage(routes::notificationBell, [](const PageArgs&) -> QWidget* { return new NotificationBell; });
}
