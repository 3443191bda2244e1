#pragma once

#include <optional>
#include <QFuture>
#include <QString>
#include <QVariant>
#include <vector>

namespace downloads {

// Notification actions of downloads. A press reaches the manager either on the
// main thread or, from the notification facility's own thread, through the port
// registered under kDownloadActionPortName; when that port is missing the action
// waits in the preference store until the application is resumed.

inline constexpr const char* kDownloadActionPortName = "kavoro_download_action_port";
inline constexpr const char* kPendingDownloadActionsKey = "download_pending_actions_v1";

namespace downloadactions {
inline constexpr const char* pause = "download_pause_action";
inline constexpr const char* resume = "download_resume_action";
inline constexpr const char* retry = "download_retry_action";
inline constexpr const char* cancel = "download_cancel_action";
}  // namespace downloadactions

// A notification press: the button's action identifier and the task id as payload.
struct DownloadNotificationResponse {
    std::optional<QString> actionId;
    std::optional<QString> payload;
};

struct PendingDownloadAction {
    QString actionId;
    std::optional<QString> taskId;
};

// {"actionId": text, "taskId": text or null}: the action port's message.
QVariantMap downloadActionMessage(const QString& actionId, const std::optional<QString>& taskId);
// The action of a port message; none for anything that is not a map with a non-empty actionId.
std::optional<PendingDownloadAction> downloadActionFromMessage(const QVariant& message);

// Main-thread entry point of a press.
QFuture<void> onDownloadNotificationAction(const DownloadNotificationResponse& response);
// Entry point of a press on the facility's background thread: forwards it to the
// named port, or stores it when no port is registered.
QFuture<void> onDownloadNotificationBackgroundAction(const DownloadNotificationResponse& response);
// Appends the action to the stored pending list. Callable from any thread; the
// preference store itself is touched on the main thread.
QFuture<void> persistPendingDownloadAction(const QString& actionId, const std::optional<QString>& taskId);

// The stored pending list, oldest first; throws on unreadable JSON, none when it is no array.
std::optional<std::vector<PendingDownloadAction>> decodePendingDownloadActions(const QString& text);

}  // namespace downloads
