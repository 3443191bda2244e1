/*
 * Carries a notification press to the manager from the thread it arrives on. A main-thread press
 * goes straight to the manager; a background press is packed into a map and sent to the named
 * port. When there is no port, or the send reports failure, the action is appended as JSON to a
 * single preference value. The decoders here read both forms back, so the writing and reading
 * sides must keep the same two field names.
 */
#include "features/downloads/manager/DownloadActionPort.h"

#include "core/JsonLimits.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "features/downloads/manager/DownloadManagerService.h"
#include "features/downloads/ports/PortRegistry.h"

#include <QCoreApplication>
#include <QPromise>
#include <QThread>

#include <nlohmann/json.hpp>

namespace downloads {

namespace {
const QString kActionId = QStringLiteral("actionId");
const QString kTaskId = QStringLiteral("taskId");

nlohmann::json toJson(const PendingDownloadAction& a) {
    nlohmann::json o = nlohmann::json::object();
    o["actionId"] = a.actionId.toStdString();
    o["taskId"] = a.taskId ? nlohmann::json(a.taskId->toStdString()) : nlohmann::json(nullptr);
    return o;
}

// Reads the list, appends and writes the whole list back, so two calls at once could lose an
// entry; persistPendingDownloadAction avoids that by running it on the application's thread. A
// failure is logged and not passed on.
void persistNow(const QString& actionId, const std::optional<QString>& taskId) {
    try {
        auto& prefs = Preferences::instance();
        const QString key = QString::fromLatin1(kPendingDownloadActionsKey);
        nlohmann::json list = nlohmann::json::array();
        const QString stored = prefs.getString(key).value_or(QString());
        if (!stored.isEmpty()) {
            // A stored text that is no array is replaced.
            const auto doc = parseJsonLimitedOrDiscarded(stored.toStdString());
            if (doc.is_array()) {
                // Elements that are not objects are left out of the rewritten list; objects are
                // kept as they are, even with unknown fields.
                for (const auto& e : doc)
                    if (e.is_object()) list.push_back(e);
            }
        }
        list.push_back(toJson({actionId, taskId}));
        if (!prefs.setString(key, QString::fromStdString(list.dump())))
            throw std::runtime_error("preference write failed");
    } catch (const std::exception& e) {
        logLine(QStringLiteral("PENDING ACTION PERSIST FAILED: ") + QString::fromUtf8(e.what()));
    }
}
}  // namespace

QVariantMap downloadActionMessage(const QString& actionId, const std::optional<QString>& taskId) {
    QVariantMap m;
    m.insert(kActionId, actionId);
    // An invalid QVariant stands for "no task"; downloadActionFromMessage turns it back into an
    // empty optional.
    m.insert(kTaskId, taskId ? QVariant(*taskId) : QVariant());
    return m;
}

std::optional<PendingDownloadAction> downloadActionFromMessage(const QVariant& message) {
    if (message.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap m = message.toMap();
    const QVariant a = m.value(kActionId);
    // canConvert alone would accept a null value, so the null check comes first.
    if (a.isNull() || !a.canConvert<QString>()) return std::nullopt;
    PendingDownloadAction action{a.toString(), std::nullopt};
    if (action.actionId.isEmpty()) return std::nullopt;
    const QVariant t = m.value(kTaskId);
    if (!t.isNull() && t.canConvert<QString>()) action.taskId = t.toString();
    return action;
}

QFuture<void> onDownloadNotificationAction(const DownloadNotificationResponse& response) {
    if (!response.actionId || response.actionId->isEmpty()) return QtFuture::makeReadyFuture();
    return DownloadManagerService::instance().handleDownloadNotificationAction(*response.actionId, response.payload);
}

QFuture<void> onDownloadNotificationBackgroundAction(const DownloadNotificationResponse& response) {
    if (!response.actionId || response.actionId->isEmpty()) return QtFuture::makeReadyFuture();
    if (auto port = PortRegistry::lookupPortByName(QString::fromLatin1(kDownloadActionPortName))) {
        // A port that is found but does not take the message falls through to the store, so the
        // press is kept either way.
        if (port->send(downloadActionMessage(*response.actionId, response.payload))) return QtFuture::makeReadyFuture();
    }
    return persistPendingDownloadAction(*response.actionId, response.payload);
}

QFuture<void> persistPendingDownloadAction(const QString& actionId, const std::optional<QString>& taskId) {
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application there is no event loop to post to, and on its own thread none is
    // needed: the write happens before the return.
    if (!app || QThread::currentThread() == app->thread()) {
        persistNow(actionId, taskId);
        return QtFuture::makeReadyFuture();
    }
    // QPromise can only be moved, while the queued lambda may be copied, hence the shared pointer.
    // It also keeps the promise alive until the call has run.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> f = promise->future();
    QMetaObject::invokeMethod(
        app,
        [promise, actionId, taskId] {
            // persistNow catches its exceptions, so the future finishes after a failed write too;
            // finishing means "attempted", not "stored".
            persistNow(actionId, taskId);
            promise->finish();
        },
        Qt::QueuedConnection);
    return f;
}

std::optional<std::vector<PendingDownloadAction>> decodePendingDownloadActions(const QString& text) {
    const auto doc = parseJsonLimited(text.toStdString());  // throws on bad or too deep JSON
    if (!doc.is_array()) return std::nullopt;
    std::vector<PendingDownloadAction> out;
    for (const auto& e : doc) {
        if (!e.is_object()) continue;
        // On a const JSON object operator[] needs an existing key, so contains is asked first. For
        // example, the array [{"actionId":"x"}, 5, {"actionId":""}] gives a single action, x
        // without a task.
        const auto& a = e.contains("actionId") ? e["actionId"] : nlohmann::json();
        if (!a.is_string() || a.get<std::string>().empty()) continue;
        PendingDownloadAction action{QString::fromStdString(a.get<std::string>()), std::nullopt};
        if (e.contains("taskId") && e["taskId"].is_string())
            action.taskId = QString::fromStdString(e["taskId"].get<std::string>());
        out.push_back(std::move(action));
    }
    return out;
}

}  // namespace downloads
