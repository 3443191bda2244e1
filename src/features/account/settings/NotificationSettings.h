#pragma once

#include "core/ApiClient.h"

#include <nlohmann/json_fwd.hpp>

namespace account {

// Which account events the service's chat bot reports. Immutable: the with*
// members give a copy; the news switch is never shown and always travels on
// unchanged.
struct NotificationSettings {
    bool notif_ticket = true;
    bool notif_request = true;
    bool notif_watchlist = true;
    bool notif_news = true;

    // A field is on exactly when its value's text form is "1" (1 or "1").
    static NotificationSettings fromJson(const nlohmann::json& object);
    // The four keys in wire order, "1" or "0" each.
    FormData toForm() const;

    NotificationSettings withTicket(bool v) const;
    NotificationSettings withRequest(bool v) const;
    NotificationSettings withWatchlist(bool v) const;

    bool operator==(const NotificationSettings&) const = default;
};

// Reads and writes the switches on the server.
class NotificationSettingsApi : public ApiClient {
public:
    using ApiClient::ApiClient;

    static constexpr const char* kPath = "/api/v2/api_notif_settings.php";

    // Throws ApiException "Failed to load notification settings" unless a
    // success carries `data`; HttpException passes through.
    QFuture<NotificationSettings> fetch() const;
    // Throws ApiException "Failed to save notification settings" unless a success.
    QFuture<void> update(const NotificationSettings& settings) const;
};

}  // namespace account
