#pragma once

#include "core/ApiClient.h"
#include "features/account/notifications/NotificationItem.h"

#include <QException>
#include <QFuture>

namespace account {

inline const QString kNotificationsPath = QStringLiteral("/api/v2/api_notifications.php");

// The notifications endpoint: anything but a "success" answer throws
// ApiException with the server's message, "Failed to load notifications" when it sent none.
class NotificationsApi : public ApiClient {
public:
    using ApiClient::ApiClient;
    QFuture<QList<NotificationItem>> fetch() const;
};

// Every failure of the notifications fetch, as "Failed to fetch notifications: " + the cause,
// with the text a user reads for it: the server's own Persian words (a visitor is
// asked to log in), else the connection message.
class NotificationsError : public QException {
public:
    NotificationsError(const QString& cause, QString userText);
    const char* what() const noexcept override { return what_.constData(); }
    const QString& userText() const { return userText_; }
    void raise() const override { throw *this; }
    NotificationsError* clone() const override { return new NotificationsError(*this); }

private:
    QByteArray what_;
    QString userText_;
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
