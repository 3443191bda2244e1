#include "features/account/notifications/NotificationsPanelController.h"

#include "core/LatestRequest.h"
#include "core/Log.h"
#include "features/account/notifications/NotificationsApi.h"

namespace account {

NotificationsPanelController::NotificationsPanelController(Fetch fetch, QObject* parent)
    : QObject(parent), fetch_(std::move(fetch)) {
    loadNotifications();
}

void NotificationsPanelController::loadNotifications() {
    loading_ = true;
    error_.reset();
    Q_EMIT changed();
    loads_.run(
        this, fetch_(),
        [this](const QList<NotificationItem>& items) {
            items_ = items;
            loading_ = false;
            Q_EMIT changed();
        },
        [this](const QString& error) {
            loading_ = false;
            error_ = QStringLiteral("خطا در ارتباط با سرور");
            logLine(QStringLiteral("Error loading notifications: ") + error);
            Q_EMIT changed();
        });
}

}  // namespace account
