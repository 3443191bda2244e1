/*
 * Creates the account's API clients and services and places them in the container, each service on
 * top of its API. Order matters: every line dereferences holders filled earlier, and httpClient
 * must be set before the call.
 */
#include "features/account/registration/AccountServices.h"

#include "core/AppServices.h"
#include "features/account/login/AuthApi.h"
#include "features/account/login/AuthService.h"
#include "features/account/notifications/NotificationsApi.h"
#include "features/account/plans/PlansApi.h"
#include "features/account/profile/ProfileApi.h"
#include "features/account/profile/ProfileService.h"
#include "features/account/settings/NotificationSettings.h"
#include "features/account/settings/SettingsService.h"

namespace account {

void registerAccountServices(AppServices& s) {
    s.authApi.set(new AuthApi(&*s.httpClient));
    s.authService.set(new AuthService(&*s.authApi));
    s.profileApi.set(new ProfileApi(&*s.httpClient));
    s.profileService.set(new ProfileService(&*s.profileApi));
    s.plansApi.set(new PlansApi(&*s.httpClient));
    s.plansService.set(new PlansService(&*s.plansApi));
    s.notificationSettingsApi.set(new NotificationSettingsApi(&*s.httpClient));
    s.settingsService.set(new SettingsService());
    // The settings service is built without arguments, so its API is handed over afterwards, once
    // both objects exist.
    s.settingsService->setNotificationSettingsApi(&*s.notificationSettingsApi);
    s.notificationsApi.set(new NotificationsApi(&*s.httpClient));
    s.notificationsService.set(new NotificationsService(&*s.notificationsApi));
}

}  // namespace account
