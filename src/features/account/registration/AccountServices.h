#pragma once

class AppServices;

namespace account {

// Puts the account's API classes and services (login, profile, plans,
// settings, notifications) into the container. Needs the HTTP client there.
void registerAccountServices(AppServices& services);

}  // namespace account
