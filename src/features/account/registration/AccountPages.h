#pragma once

namespace account {

class NotificationsService;

// Registers the account's pages (login, profile, its edit page, plans, the
// settings pages, the notification bell) in the page registry, with their
// services from the container.
void registerAccountPages();

// The app's NotificationsService.
NotificationsService& notificationsServiceOf();

}  // namespace account
