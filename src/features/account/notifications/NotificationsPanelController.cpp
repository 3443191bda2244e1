#include "features/account/notifications/NotificationsPanelController.h"

#include "core/Log.h"
#include "features/account/common/AsyncSteps.h"
#include "features/account/notifications/NotificationsApi.h"

#include <QPointer>

namespace account {

NotificationsPanelController::NotificationsPanelController(Fetch fetch, QObject* parent)
    : QObject(parent), fetch_(std::move(fetch)) {
    loadNotifications();
}

void NotificationsPanelController::loadNotifications() {
    const int seq = ++seq_;
    loading_ = true;
    error_.reset();
    Q_EMIT changed();
    QPointer<NotificationsPanelController> self(this);
    whenSettled(
        fetch_(), this,
        [self, seq](const QList<NotificationItem>& items) {
            if (!self || seq != self->seq_) return;
            self->items_ = items;
            self->loading_ = false;
            Q_EMIT self->changed();
        },
        [self, seq](const QString& error) {
            if (!self || seq != self->seq_) return;
            self->loading_ = false;
            self->error_ = QStringLiteral("خطا در ارتباط با سرور");
            logLine(QStringLiteral("Error loading notifications: ") + error);
            Q_EMIT self->changed();
        });
}

}  // namespace account
