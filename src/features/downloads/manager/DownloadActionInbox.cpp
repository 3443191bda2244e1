/*
 * Turns incoming notification actions into calls of one handler. Actions arrive in two ways: as
 * live messages on the named port, and as a stored list that is replayed when the application
 * becomes active. The constructor connects nothing, so registerDownloadActionPort and
 * listenToAppState must be called before either way works.
 */
#include "features/downloads/manager/DownloadActionInbox.h"

#include "core/Log.h"
#include "core/Preferences.h"
#include "features/downloads/manager/DownloadActionPort.h"
#include "features/downloads/ports/MessagePort.h"
#include "features/downloads/ports/PortRegistry.h"

#include <QGuiApplication>

#include <stdexcept>

namespace downloads {

AppLifecycleInput applicationLifecycleInput() {
    AppLifecycleInput input;
    input.stateChanged = [](QObject* context, std::function<void(Qt::ApplicationState)> handler) {
        // Under a plain QCoreApplication the cast gives null and nothing is connected, so the
        // handler simply stays silent.
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QObject::connect(app, &QGuiApplication::applicationStateChanged, context, std::move(handler));
    };
    input.aboutToQuit = [](QObject* context, std::function<void()> handler) {
        if (auto* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, context, std::move(handler));
    };
    return input;
}

DownloadActionInbox::DownloadActionInbox(ActionHandler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {}

DownloadActionInbox::~DownloadActionInbox() {
    if (!port_) return;
    const QString name = QString::fromLatin1(kDownloadActionPortName);
    // The name may belong to a newer inbox by now; its mapping is removed only while it still
    // leads to this object's port.
    const auto registered = PortRegistry::lookupPortByName(name);
    if (registered && *registered == port_->sendPort()) PortRegistry::removePortNameMapping(name);
    port_->close();
}

void DownloadActionInbox::registerDownloadActionPort() {
    const QString name = QString::fromLatin1(kDownloadActionPortName);
    // The mapping goes before the old port is closed, so the name does not lead to a closed port
    // in between.
    PortRegistry::removePortNameMapping(name);
    if (port_) port_->close();
    port_ = std::make_unique<ReceivePort>();
    PortRegistry::registerPortWithName(port_->sendPort(), name);
    port_->listen(this, [this](const QVariant& m) { onActionPortMessage(m); });
}

void DownloadActionInbox::listenToAppState(const AppLifecycleInput& input) {
    if (input.stateChanged)
        input.stateChanged(this, [this](Qt::ApplicationState state) { onAppLifecycleChanged(state); });
}

void DownloadActionInbox::onActionPortMessage(const QVariant& message) {
    if (auto action = downloadActionFromMessage(message))
        if (handler_) handler_(action->actionId, action->taskId);
}

QFuture<void> DownloadActionInbox::drainPendingDownloadActions() {
    auto& prefs = Preferences::instance();
    const QString key = QString::fromLatin1(kPendingDownloadActionsKey);
    const QString stored = prefs.getString(key).value_or(QString());
    if (stored.isEmpty()) return QtFuture::makeReadyFuture();
    try {
        // Removed before replaying: an action runs at most once.
        if (!prefs.remove(key)) throw std::runtime_error("preference write failed");
        // Decoding comes after the removal, so a text that cannot be parsed is logged once and
        // does not fail again at the next activation.
        const auto actions = decodePendingDownloadActions(stored);
        if (!actions) return QtFuture::makeReadyFuture();
        for (const auto& a : *actions)
            if (handler_) handler_(a.actionId, a.taskId);
    } catch (const std::exception& e) {
        logLine(QStringLiteral("PENDING ACTION DRAIN FAILED: ") + QString::fromUtf8(e.what()));
    }
    return QtFuture::makeReadyFuture();
}

void DownloadActionInbox::onAppLifecycleChanged(Qt::ApplicationState state) {
    // Becoming active is the moment to catch up on presses stored while no port took them; with
    // nothing stored the call returns early.
    if (state == Qt::ApplicationActive) drainPendingDownloadActions();
}

}  // namespace downloads
