#include "features/account/notifications/NotificationsApi.h"

#include "core/ApiException.h"

namespace account {

QFuture<QList<NotificationItem>> NotificationsApi::fetch() const {
    return apiGet(kNotificationsPath).then([](const ApiResponse& r) {
        if (!isSuccessEnvelope(r)) throw ApiException(QStringLiteral("Failed to load notifications"));
        return parseNotificationList(*r.body);
    });
}

NotificationsError::NotificationsError(const QString& cause)
    : what_((QStringLiteral("Failed to fetch notifications: ") + cause).toUtf8()) {}

QFuture<QList<NotificationItem>> NotificationsService::fetchNotifications() const {
    return api_->fetch().onFailed([](const std::exception& e) -> QList<NotificationItem> {
        throw NotificationsError(QString::fromUtf8(e.what()));
    });
}

}  // namespace account
