/*
 * Fetches the notifications and turns failures into one error type. The service wraps the
 * endpoint's future, so its callers get either the parsed list or a `NotificationsError`.
 */
#include "features/account/notifications/NotificationsApi.h"

#include "core/ApiException.h"
#include "core/UserErrorText.h"

namespace account {

QFuture<QList<NotificationItem>> NotificationsApi::fetch() const {
    return apiGet(kNotificationsPath).then([](const ApiResponse& r) {
        if (!isSuccessEnvelope(r))
            throw ApiException(envelopeMessageOr(r, QStringLiteral("Failed to load notifications")));
        return parseNotificationList(*r.body);
    });
}

NotificationsError::NotificationsError(const QString& cause, QString userText)
    : what_((QStringLiteral("Failed to fetch notifications: ") + cause).toUtf8()), userText_(std::move(userText)) {}

QFuture<QList<NotificationItem>> NotificationsService::fetchNotifications() const {
    return api_->fetch().onFailed([](const std::exception& e) -> QList<NotificationItem> {
        // The user's text is worked out here, while the original exception is still at hand; the
        // new one carries only its wording.
        throw NotificationsError(QString::fromUtf8(e.what()), userErrorText(e));
    });
}

}  // namespace account
