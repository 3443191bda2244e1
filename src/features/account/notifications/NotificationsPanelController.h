#pragma once

#include "features/account/notifications/NotificationItem.h"

#include <functional>
#include <optional>
#include <QFuture>
#include <QObject>

namespace account {

// The notifications panel's state: it loads the list once, when made.
class NotificationsPanelController : public QObject {
    Q_OBJECT
public:
    using Fetch = std::function<QFuture<QList<NotificationItem>>()>;
    explicit NotificationsPanelController(Fetch fetch, QObject* parent = nullptr);

    const QList<NotificationItem>& items() const { return items_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<QString>& error() const { return error_; }

    void loadNotifications();

Q_SIGNALS:
    void changed();

private:
    Fetch fetch_;
    QList<NotificationItem> items_;
    bool isLoading_ = true;
    std::optional<QString> error_;
    int seq_ = 0;
};

}  // namespace account
