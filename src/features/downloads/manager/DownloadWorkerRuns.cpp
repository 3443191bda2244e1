/*
 * Keeps one record per running task and carries messages between its worker thread and the owner's
 * handlers. A run begins in start, which reserves the slot, and goes on in launch, which opens two
 * ports and spawns the thread. The worker then sends back its own command port, and stops or speed
 * changes asked for before that are delivered on its arrival. Queued calls and port callbacks
 * carry the task id and the run's serial, so whatever belongs to an earlier run is ignored.
 * dispose ends a run from any of these stages.
 */
#include "features/downloads/manager/DownloadWorkerRuns.h"

#include "features/downloads/manager/DownloadFileNames.h"
#include "features/downloads/worker/DownloadWorkerThread.h"

#include <algorithm>

namespace downloads {

DownloadWorkerRuns::DownloadWorkerRuns(std::unique_ptr<WorkerFactory> factory, QObject* context)
    : factory_(std::move(factory)), context_(context) {}

DownloadWorkerRuns::~DownloadWorkerRuns() { disposeAll(); }

void DownloadWorkerRuns::setHandlers(EventHandler onEvent, LaunchFailedHandler onLaunchFailed,
                                     ResumeOffset resumeOffset) {
    onEvent_ = std::move(onEvent);
    onLaunchFailed_ = std::move(onLaunchFailed);
    resumeOffset_ = std::move(resumeOffset);
}

DownloadWorkerRuns::Handle DownloadWorkerRuns::start(const std::shared_ptr<DownloadTask>& task) {
    // A second start for the same id returns the run in progress, so a task never has two handles
    // in the map.
    if (auto existing = runs_.value(task->id)) return existing;
    auto handle = std::make_shared<DownloadWorkerHandle>();
    handle->task = task;
    handle->serial = nextSerial_++;
    // Inserted before the thread exists, so count and contains see the slot as taken at once.
    runs_.insert(task->id, handle);
    const QString id = task->id;
    const quint64 serial = handle->serial;
    // Captures the id and serial, not the handle: if the run is disposed before this call is
    // delivered, launch finds no match and does nothing.
    QMetaObject::invokeMethod(
        context_, [this, id, serial] { launch(id, serial); }, Qt::QueuedConnection);
    return handle;
}

void DownloadWorkerRuns::launch(const QString& taskId, quint64 serial) {
    auto handle = runs_.value(taskId);
    if (!handle || handle->serial != serial) return;
    const DownloadTask& task = *handle->task;

    WorkerSpawnParams params;
    params.taskId = task.id;
    params.url = task.url;
    params.savePath = task.savePath;
    // Asked for at launch, not at start, so the offset is current when the worker is spawned.
    // Without a handler the worker begins at 0.
    params.startBytes = resumeOffset_ ? resumeOffset_(task) : 0;
    params.bytesPerSecondLimit = speedLimit_;
    params.segmentCount = std::clamp(task.segmentCount, 1, 8);

    handle->eventPort = std::make_unique<ReceivePort>();
    handle->commandPort = std::make_unique<ReceivePort>();
    // The first message expected here is the worker's own send port, through which later commands
    // go.
    handle->commandPort->listen(context_,
                                [this, taskId, serial](const QVariant& m) { onWorkerPortReceived(taskId, serial, m); });
    handle->eventPort->listen(context_,
                              [this, taskId, serial](const QVariant& m) { onWorkerMessage(taskId, serial, m); });
    params.eventPort = handle->eventPort->sendPort();
    params.commandPort = handle->commandPort->sendPort();
    // Remembers the limit the worker was told, so a change made before its port arrives can be
    // noticed.
    handle->spawnedSpeedLimit = speedLimit_;

    QString error;
    // The event port doubles as the error port, so an uncaught worker error reaches
    // onWorkerMessage like other messages.
    handle->workerThread =
        factory_ ? factory_->spawn(makeWorkerSpawnMessage(params), params.eventPort, &error) : nullptr;
    if (!handle->workerThread) {
        auto task = handle->task;
        // Disposed before the handler is called, so the slot is already free if the handler starts
        // a task.
        dispose(taskId);
        if (onLaunchFailed_) onLaunchFailed_(task);
    }
}

void DownloadWorkerRuns::onWorkerPortReceived(const QString& taskId, quint64 serial, const QVariant& message) {
    auto handle = runs_.value(taskId);
    if (!handle || handle->serial != serial || !isSendPort(message)) return;
    handle->workerPort = toSendPort(message);
    // A waiting stop goes first, and no speed command is sent to a worker that is about to end.
    if (handle->requestedStop == DownloadStatus::paused) {
        handle->workerPort->send(toMessage(PauseCommand{}));
    } else if (handle->requestedStop == DownloadStatus::cancelled) {
        handle->workerPort->send(toMessage(CancelCommand{}));
    } else if (handle->spawnedSpeedLimit != speedLimit_) {
        // The limit changed while the worker was starting.
        handle->workerPort->send(toMessage(SpeedCommand{speedLimit_}));
        handle->spawnedSpeedLimit = speedLimit_;
    }
}

void DownloadWorkerRuns::onWorkerMessage(const QString& taskId, quint64 serial, const QVariant& message) {
    auto handle = runs_.value(taskId);
    if (!handle || handle->serial != serial) return;  // a late event of a disposed worker
    const auto event = workerEventFromMessage(message);
    // The local handle keeps the record alive even when the handler disposes this run.
    if (event && onEvent_) onEvent_(handle, *event);
}

void DownloadWorkerRuns::dispose(const QString& taskId) {
    // Taken out of the map first, so lookups no longer find the run during the teardown and a
    // second dispose returns early.
    auto handle = runs_.take(taskId);
    if (!handle) return;
    // Ports close before the kill, so messages still waiting are dropped and nothing more is
    // delivered.
    if (handle->eventPort) handle->eventPort->close();
    if (handle->commandPort) handle->commandPort->close();
    if (handle->workerThread) handle->workerThread->kill();
    // Fields are cleared one by one because others may still hold the handle. The task stays, as
    // its savePath is needed below.
    handle->workerThread.reset();
    handle->eventPort.reset();
    handle->commandPort.reset();
    handle->workerPort.reset();
    handle->requestedStop.reset();
    // The lock is given up only after the kill, and is told whether part files of the target
    // remain.
    if (handle->targetLock) handle->targetLock->release(downloadPartsExist(handle->task->savePath));
    handle->targetLock.reset();
}

void DownloadWorkerRuns::disposeAll() {
    // Works on a copy of the keys, since dispose removes entries from runs_.
    const QStringList all = runs_.keys();
    for (const QString& id : all) dispose(id);
}

bool DownloadWorkerRuns::anyDownloading() const {
    for (const auto& h : std::as_const(runs_))
        if (h->task->status == DownloadStatus::downloading) return true;
    return false;
}

bool DownloadWorkerRuns::writes(const QString& savePath) const {
    // Compares path identities, not raw text, the same way for both sides.
    const QString identity = downloadPathIdentity(savePath);
    for (const auto& h : std::as_const(runs_))
        if (downloadPathIdentity(h->task->savePath) == identity) return true;
    return false;
}

void DownloadWorkerRuns::requestStop(const QString& taskId, DownloadStatus stop) {
    auto handle = runs_.value(taskId);
    if (!handle) return;
    // Any stop request withdraws a pending resume, even a pause that the next line then ignores.
    handle->resumeAfterStop = false;
    if (stop == DownloadStatus::paused && handle->requestedStop == DownloadStatus::cancelled) return;
    handle->requestedStop = stop;
    // Without a port yet, requestedStop alone is enough: onWorkerPortReceived sends the command
    // later.
    if (handle->workerPort)
        handle->workerPort->send(stop == DownloadStatus::cancelled ? toMessage(CancelCommand{})
                                                                   : toMessage(PauseCommand{}));
}

void DownloadWorkerRuns::broadcastSpeedLimit(qint64 bytesPerSecond) {
    // Stored first, so later launches use it too. Workers skipped below get it when their port
    // arrives.
    speedLimit_ = bytesPerSecond;
    const QVariant command = toMessage(SpeedCommand{speedLimit_});
    for (const auto& h : std::as_const(runs_)) {
        if (!h->workerPort) continue;
        h->workerPort->send(command);
        h->spawnedSpeedLimit = speedLimit_;
    }
}

}  // namespace downloads
