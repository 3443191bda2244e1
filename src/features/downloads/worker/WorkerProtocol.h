#pragma once

// The messages between the manager and a download worker, as types. Between the
// threads they stay plain maps and texts (see DownloadWorker.h); these types are
// the one place that spells their keys.
//
// Events (worker -> manager, on the event port): a map whose `type` names the
// event. A number that is absent or not a number reads as none, so that each
// reader keeps its own default. A message that is not a map (and not null) is
// the thread facility's report of a worker that died by an uncaught error.
// Commands (manager -> worker, on the worker's command port): "pause",
// "cancel", "speed:N".

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <variant>

namespace downloads {

namespace workerkeys {
// Spawn message.
inline const QString taskId = QStringLiteral("taskId");
inline const QString url = QStringLiteral("url");
inline const QString savePath = QStringLiteral("savePath");
inline const QString startBytes = QStringLiteral("startBytes");
inline const QString bytesPerSecondLimit = QStringLiteral("bytesPerSecondLimit");
inline const QString segmentCount = QStringLiteral("segmentCount");
inline const QString eventPort = QStringLiteral("eventPort");
inline const QString commandPort = QStringLiteral("commandPort");
inline const QString headers = QStringLiteral("headers");
// Events.
inline const QString type = QStringLiteral("type");
inline const QString received = QStringLiteral("received");
inline const QString total = QStringLiteral("total");
inline const QString resumed = QStringLiteral("resumed");
inline const QString segments = QStringLiteral("segments");
inline const QString cancelled = QStringLiteral("cancelled");
inline const QString error = QStringLiteral("error");
}  // namespace workerkeys

// The transfer of data began.
struct WorkerStarted {
    std::optional<qint64> received;
    std::optional<qint64> total;
    bool resumed = false;
    std::optional<qint64> segments;  // 1 for a single stream
};
// Every progress interval while data is transferred.
struct WorkerProgress {
    std::optional<qint64> received;
    std::optional<qint64> total;
};
// Stopped on a command; `received` is 0 after a cancel.
struct WorkerPaused {
    std::optional<qint64> received;
    std::optional<qint64> total;
    bool cancelled = false;
};
// The file is complete.
struct WorkerDone {
    std::optional<qint64> received;
    std::optional<qint64> total;
    std::optional<qint64> segments;
};
// The transfer ended with an error (a Persian text).
struct WorkerFailed {
    std::optional<qint64> received;
    std::optional<qint64> total;
    std::optional<QString> error;
};
// The worker died by an uncaught error: the thread facility's {error, stack} list.
struct WorkerCrashed {
    QString error;
    QString stack;
};

using WorkerEvent = std::variant<WorkerStarted, WorkerProgress, WorkerPaused, WorkerDone, WorkerFailed, WorkerCrashed>;

QVariant toMessage(const WorkerStarted& e);
QVariant toMessage(const WorkerProgress& e);
QVariant toMessage(const WorkerPaused& e);
QVariant toMessage(const WorkerDone& e);
QVariant toMessage(const WorkerFailed& e);
QVariant toMessage(const WorkerCrashed& e);
QVariant toMessage(const WorkerEvent& e);
// None for a null message and for a map of an unknown type.
std::optional<WorkerEvent> workerEventFromMessage(const QVariant& message);
// Whether an event ends a run ("done", "paused", "failed" or a crash).
bool isFinalWorkerEvent(const WorkerEvent& e);

struct PauseCommand {};
struct CancelCommand {};
// A new speed limit in bytes per second, 0 = none.
struct SpeedCommand {
    qint64 bytesPerSecond = 0;
};
using WorkerCommand = std::variant<PauseCommand, CancelCommand, SpeedCommand>;

QVariant toMessage(const PauseCommand&);
QVariant toMessage(const CancelCommand&);
QVariant toMessage(const SpeedCommand& c);
QVariant toMessage(const WorkerCommand& c);
// "speed:" with a rest that is not an integer gives a limit of 0; other texts give none.
std::optional<WorkerCommand> workerCommandFromMessage(const QVariant& message);

}  // namespace downloads
