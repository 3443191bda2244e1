#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <QList>
#include <QString>

namespace account {

// One notification the service wrote for the user.
struct NotificationItem {
    qint64 id = 0;
    QString title;
    QString message;
    QString createdAt;  // year-month-day at its start
    bool isRead = false;
    std::optional<QString> type;

    // Strict: `id` an integer, the texts texts (absent or null: 0 / ""); a
    // value of another kind throws ApiException. `is_read` is true for 1 or true.
    static NotificationItem fromJson(const nlohmann::json& object);
    nlohmann::json toJson() const;
};

// The notifications of a "success" answer's `data` (absent or null: none).
QList<NotificationItem> parseNotificationList(const nlohmann::json& answer);

}  // namespace account
