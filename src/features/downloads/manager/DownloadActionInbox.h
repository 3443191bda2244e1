#pragma once

// Where notification actions reach the manager: the named action port (presses
// handled on another thread) and the actions stored while no port was
// registered, replayed when the application becomes active. The application's
// state comes in through an injected input, so tests drive it themselves.

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace downloads {

class ReceivePort;

// What the downloads hear of the application's lifecycle. Each member connects a
// handler for as long as `context` lives; an empty member connects nothing.
struct AppLifecycleInput {
    std::function<void(QObject* context, std::function<void(Qt::ApplicationState)> handler)> stateChanged;
    // The application is about to quit: the last moment to stop workers and save.
    std::function<void(QObject* context, std::function<void()> handler)> aboutToQuit;
};
// The running application's own signals.
AppLifecycleInput applicationLifecycleInput();

class DownloadActionInbox : public QObject {
public:
    // Carries out one action: its identifier and the task id (none: every task).
    using ActionHandler = std::function<void(const QString& actionId, const std::optional<QString>& taskId)>;

    explicit DownloadActionInbox(ActionHandler handler, QObject* parent = nullptr);
    ~DownloadActionInbox() override;  // unregisters the port when it is still this one's

    // Registers (again) the named action port and listens on it.
    void registerDownloadActionPort();
    void listenToAppState(const AppLifecycleInput& input);
    // Replays the stored actions once each (removed before they run).
    QFuture<void> drainPendingDownloadActions();
    void onAppLifecycleChanged(Qt::ApplicationState state);

private:
    void onActionPortMessage(const QVariant& message);

    ActionHandler handler_;
    std::unique_ptr<ReceivePort> port_;
};

}  // namespace downloads
