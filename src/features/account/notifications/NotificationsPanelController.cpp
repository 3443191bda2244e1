/*
 * Keeps the loading, error and item state behind the notifications panel. Each load announces
 * itself with `changed` when it starts and again when it ends, after the state is set, so a
 * listener can simply read it.
 */
#include "features/account/notifications/NotificationsPanelController.h"

#include "core/LatestRequest.h"
#include "core/Log.h"
#include "core/UserErrorText.h"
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
        [this](const std::exception& e) {
            // `items_` is left as it was; the error decides what is shown.
            loading_ = false;
            const auto* failure = dynamic_cast<const NotificationsError*>(&e);
            // Only `NotificationsError` carries words for the user; any other exception gets the
            // connection message, and its own text goes to the log.
            error_ = failure ? failure->userText() : kConnectionErrorText;
            logLine(QStringLiteral("Error loading notifications: ") + QString::fromUtf8(e.what()));
            Q_EMIT changed();
        });
}

}  // namespace account
