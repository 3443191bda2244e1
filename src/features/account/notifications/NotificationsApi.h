#pragma once

#include "core/ApiClient.h"
#include "features/account/notifications/NotificationItem.h"

#include <QException>
#include <QFuture>

namespace account {

inline const QString kNotificationsPath = QStringLiteral("/api/v2/api_notifications.php");

// The notifications endpoint: anything but a "success" answer throws
// ApiException "Failed to load notifications".
class NotificationsApi : public ApiClient {
public:
    using ApiClient::ApiClient;
    QFuture<QList<NotificationItem>> fetch() const;
};

// Every failure of the notifications fetch, as "Failed to fetch notifications: " + the cause.
class NotificationsError : public QException {
public:
    explicit NotificationsError(const QString& cause);
    const char* what() const noexcept override { return what_.constData(); }
    void raise() const override { throw *this; }
    NotificationsError* clone() const override { return new NotificationsError(*this); }

private:
    QByteArray what_;
};

class NotificationsService {
public:
    explicit NotificationsService(NotificationsApi* api) : api_(api) {}
    NotificationsApi* api() const { return api_; }
    QFuture<QList<NotificationItem>> fetchNotifications() const;

private:
    NotificationsApi* api_;
};

}  // namespace account
