#pragma once

#include "features/account/settings/NotificationSettings.h"

#include <functional>
#include <QObject>

class AccountStatusService;

namespace account {

class SettingsService;

// The notification settings page's state: the switches as loaded from the
// server and changed on the page, and the load and save in progress.
class NotificationSettingsController : public QObject {
    Q_OBJECT
public:
    using MessageSink = std::function<void(const QString&)>;

    struct Dependencies {
        SettingsService* settings = nullptr;
        AccountStatusService* account = nullptr;
    };

    // Starts loading at once.
    NotificationSettingsController(const Dependencies& deps, MessageSink onMessage, QObject* parent = nullptr);

    const NotificationSettings& settings() const { return settings_; }
    bool loading() const { return loading_; }
    bool isLoading() const { return loading(); }
    bool isSaving() const { return isSaving_; }
    // Whether the switches came from the server (a logged-out page never loads them).
    bool hasLoaded() const { return loaded_; }
    // The last load failed: the page shows the failure and a retry, not the switches.
    bool error() const { return error_; }

    void reloadNotificationSettings();
    void updateNotificationSettings(const NotificationSettings& settings);
    void resetNotificationSettings();
    // Sends the switches. A save asked for while the load runs waits for it;
    // after a failed load nothing is sent (the server's switches would be
    // overwritten by defaults): the user is told and the load runs again.
    void submitNotificationSettings();

    // The message shown when a save is refused because the load failed.
    static QString notLoadedMessage();

Q_SIGNALS:
    void changed();

private:
    void save();

    SettingsService& service_;
    AccountStatusService& account_;
    MessageSink onMessage_;
    NotificationSettings settings_;
    bool loading_ = true;
    bool isSaving_ = false;
    bool loaded_ = false;
    bool error_ = false;
    bool saveAfterLoad_ = false;
};

}  // namespace account
