/*
 * Keeps a notification list, a loading flag and an optional error behind read-only accessors, with
 * a caller-supplied function as the source and changed() as the signal that views listen to.
 */
#pragma once

#include "core/LatestRequest.h"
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
    bool loading() const { return loading_; }
    bool isLoading() const { return loading(); }
    const std::optional<QString>& error() const { return error_; }

    void loadNotifications();

Q_SIGNALS:
    void changed();

private:
    Fetch fetch_;
    QList<NotificationItem> items_;
    // True from the start, so a view that reads it before any answer does not take the empty list
    // for a result.
    bool loading_ = true;
    std::optional<QString> error_;
    LatestRequest loads_;
};

}  // namespace account
