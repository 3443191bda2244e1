/*
 * Connects a background service to its stop and update events; the notification class beside it
 * only takes ids out of its map. The handler registers both callbacks and returns at once with a
 * finished future.
 */
#include "features/downloads/manager/DownloadBackgroundService.h"

#include "core/Log.h"
#include "features/downloads/manager/DownloadTask.h"

#include <exception>

namespace downloads {

void DownloadNotifications::showOrUpdate(const DownloadTask&) {}

void DownloadNotifications::removeTaskNotification(const QString& taskId) { ids_.remove(taskId); }

QFuture<bool> downloadBackgroundServiceHandler(BackgroundServiceInstance& service) {
    BackgroundServiceInstance* s = &service;
    // The callbacks hold a bare pointer, so the service must outlive its registered handlers.
    service.on(QString::fromLatin1(kDownloadServiceStopEvent), [s](const QVariantMap&) { s->stopSelf(); });
    service.on(QString::fromLatin1(kDownloadServiceUpdateEvent), [s](const QVariantMap& data) {
        if (!s->hasForegroundNotification()) return;
        // Title and content are set together; an update that lacks either one changes nothing.
        if (!data.contains(QStringLiteral("title")) || !data.contains(QStringLiteral("content"))) return;
        try {
            s->setForegroundNotificationInfo(data.value(QStringLiteral("title")).toString(),
                                             data.value(QStringLiteral("content")).toString());
        } catch (const std::exception& e) {
            // A failed notification update is only logged, so it does not end the service.
            logLine(QStringLiteral("BACKGROUND SERVICE NOTIFICATION UPDATE FAILED: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            logLine(QStringLiteral("BACKGROUND SERVICE NOTIFICATION UPDATE FAILED: unknown error"));
        }
    });
    return QtFuture::makeReadyFuture(true);
}

}  // namespace downloads
