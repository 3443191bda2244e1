/*
 * Connects the account's pages to the services they work with. registerAccountPages() stores one
 * builder per route, and a builder looks up its services in AppServices only when it runs. The
 * helpers above it collect those services into the Dependencies struct a controller expects.
 * Services are passed as raw pointers or captured in callables, so the container keeps ownership
 * and must outlive the pages.
 */
#include "features/account/registration/AccountPages.h"

#include "core/AccountStatusService.h"
#include "core/AppServices.h"
#include "features/account/login/LoginScreen.h"
#include "features/account/notifications/NotificationBell.h"
#include "features/account/notifications/NotificationsApi.h"
#include "features/account/notifications/NotificationsPanelController.h"
#include "features/account/plans/PlansScreen.h"
#include "features/account/profile/EditProfileScreen.h"
#include "features/account/profile/ProfileTab.h"
#include "features/account/settings/DownloadSettingsScreen.h"
#include "features/account/settings/NotificationSettingsScreen.h"
#include "features/account/settings/PlayerSettingsScreen.h"
#include "features/downloads/manager/DownloadManagerService.h"
#include "ui/navigation/PageRegistry.h"

namespace account {

namespace {
// The signed-in user's account as the account status service fetches it.
auto fetchAccount() {
    // `&*` turns the container's holder into a plain pointer. The returned callable captures only
    // that pointer, so each call starts a new fetch on the same service, which must exist by now
    // and outlive the callable.
    AccountStatusService* account = &*AppServices::instance().accountStatusService;
    return [account] { return account->fetchCurrentUserProfile(); };
}

LoginController::Dependencies loginDependencies() {
    LoginController::Dependencies deps;
    deps.auth = &*AppServices::instance().authService;
    return deps;
}

PlansController::Dependencies plansDependencies() {
    PlansController::Dependencies deps;
    deps.plans = &*AppServices::instance().plansService;
    deps.fetchAccount = fetchAccount();
    return deps;
}

EditProfileController::Dependencies editProfileDependencies() {
    EditProfileController::Dependencies deps;
    deps.profile = &*AppServices::instance().profileService;
    deps.fetchAccount = fetchAccount();
    return deps;
}

// The result is filled by position, so the order must match the struct's fields. The lambda hands
// the controller one operation instead of the whole download manager.
DownloadSettingsController::Dependencies downloadSettingsDependencies() {
    AppServices& s = AppServices::instance();
    downloads::DownloadManagerService* downloads = &*s.downloadManagerService;
    return {&*s.settingsService, &*s.externalDownloaderService,
            [downloads](int c, int segments, qint64 b) { downloads->applyDownloadSettings(c, segments, b); }};
}

// The bell gets a factory rather than a panel, so the panel and its controller are built only when
// the factory is called. The inner lambda looks up the notifications service anew for each fetch.
NotificationBell* notificationBell() {
    auto* bell = new NotificationBell;
    bell->setPanelFactory([] {
        return new NotificationsPanel(
            new NotificationsPanelController([] { return notificationsServiceOf().fetchNotifications(); }));
    });
    return bell;
}
}  // namespace

// Dereferences the holder without a check, so the service must be registered before the first
// call.
NotificationsService& notificationsServiceOf() { return *AppServices::instance().notificationsService; }

// Must run before a route is opened, but the services may be set later, as long as they are there
// when a page is built.
void registerAccountPages() {
    registerPage(routes::login, [](const PageArgs&) -> QWidget* { return new LoginScreen(loginDependencies()); });
    // Passing Dependencies rather than a controller selects the ProfileTab constructor that leaves
    // creating the controller to initScreen().
    registerPage(routes::profile, [](const PageArgs&) -> QWidget* {
        return createTrackedScreen<ProfileTab>(ProfileTabController::Dependencies{fetchAccount()});
    });
    registerPage(routes::editInformation, [](const PageArgs&) -> QWidget* {
        return createTrackedScreen<EditProfileScreen>(editProfileDependencies());
    });
    registerPage(routes::subscription,
                 [](const PageArgs&) -> QWidget* { return createTrackedScreen<PlansScreen>(plansDependencies()); });
    registerPage(routes::downloadSettings, [](const PageArgs&) -> QWidget* {
        return createTrackedScreen<DownloadSettingsScreen>(downloadSettingsDependencies());
    });
    registerPage(routes::notificationSettings, [](const PageArgs&) -> QWidget* {
        AppServices& s = AppServices::instance();
        return createTrackedScreen<NotificationSettingsScreen>(
            NotificationSettingsController::Dependencies{&*s.settingsService, &*s.accountStatusService});
    });
    registerPage(routes::playerSettings, [](const PageArgs&) -> QWidget* {
        AppServices& s = AppServices::instance();
        return createTrackedScreen<PlayerSettingsScreen>(
            PlayerSettingsController::Dependencies{&*s.settingsService, &*s.externalPlayerService});
    });
    // The bell is a widget, not a tracked screen, so it is returned without createTrackedScreen.
    registerPage(routes::notificationBell, [](const PageArgs&) -> QWidget* { return notificationBell(); });
}

}  // namespace account
