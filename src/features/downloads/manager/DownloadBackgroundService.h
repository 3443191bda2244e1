#pragma once

#include <functional>
#include <QFuture>
#include <QMap>
#include <QString>
#include <QVariantMap>

namespace downloads {

struct DownloadTask;

// Per-task download notifications. This build shows none: both operations keep
// only the task-to-notification map, which stays empty.
class DownloadNotifications {
public:
    void showOrUpdate(const DownloadTask& task);
    void removeTaskNotification(const QString& taskId);
    const QMap<QString, int>& notificationIds() const { return ids_; }

private:
    QMap<QString, int> ids_;
};

// Names of the events a running background service receives.
inline constexpr const char* kDownloadServiceStopEvent = "download_service_stop";
inline constexpr const char* kDownloadServiceUpdateEvent = "download_service_update";

// What the background-service facility hands its entry point.
class BackgroundServiceInstance {
public:
    virtual ~BackgroundServiceInstance() = default;
    virtual void on(const QString& event, std::function<void(const QVariantMap& data)> handler) = 0;
    virtual void stopSelf() = 0;
    // True for a service that shows a foreground notification of its own.
    virtual bool hasForegroundNotification() const = 0;
    // May throw; the failure is logged.
    virtual void setForegroundNotificationInfo(const QString& title, const QString& content) = 0;
};

// Holder of the background-service facility. Nothing starts a service on this build.
class DownloadBackgroundService {
public:
    bool isRunning() const { return false; }
};

// Entry point of the background service: stops on "download_service_stop",
// updates its foreground notification on "download_service_update"; answers true.
QFuture<bool> downloadBackgroundServiceHandler(BackgroundServiceInstance& service);

}  // namespace downloads
