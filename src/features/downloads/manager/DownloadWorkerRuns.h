#pragma once

// The running workers of the manager: one handle per running task with its
// thread and ports, from the moment its slot is taken to its dispose. Hands
// each worker's events to the manager and delivers stops and speed changes to
// the worker, also those asked for before its command port arrived.

#include "features/downloads/manager/DownloadTargetLock.h"
#include "features/downloads/manager/DownloadTask.h"
#include "features/downloads/manager/WorkerFactory.h"
#include "features/downloads/ports/MessagePort.h"
#include "features/downloads/worker/WorkerProtocol.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace downloads {

// The manager's record of one running worker.
struct DownloadWorkerHandle {
    std::shared_ptr<DownloadTask> task;
    quint64 serial = 0;
    std::unique_ptr<WorkerThreadHandle> workerThread;
    std::unique_ptr<ReceivePort> eventPort;
    std::unique_ptr<ReceivePort> commandPort;
    std::optional<SendPort> workerPort;
    std::optional<DownloadStatus> requestedStop;
    // A resume that came while a pause was still on its way to the worker.
    bool resumeAfterStop = false;
    qint64 spawnedSpeedLimit = 0;
    // Held from the start of the run to its dispose: no other client writes the target meanwhile.
    std::unique_ptr<DownloadTargetLock> targetLock;
};

class DownloadWorkerRuns {
public:
    using Handle = std::shared_ptr<DownloadWorkerHandle>;
    // A worker's event, for a handle that is still the task's current one.
    using EventHandler = std::function<void(const Handle& handle, const WorkerEvent& event)>;
    // The thread of a run could not be started; the handle is already disposed.
    using LaunchFailedHandler = std::function<void(const std::shared_ptr<DownloadTask>& task)>;
    // The spawn message's resume offset for a task.
    using ResumeOffset = std::function<qint64(const DownloadTask& task)>;

    DownloadWorkerRuns(std::unique_ptr<WorkerFactory> factory, QObject* context);
    ~DownloadWorkerRuns();

    void setHandlers(EventHandler onEvent, LaunchFailedHandler onLaunchFailed, ResumeOffset resumeOffset);

    // Takes a slot for the task at once; its thread starts on the next turn of the loop.
    Handle start(const std::shared_ptr<DownloadTask>& task);
    // Closes the ports and kills the thread at once (without waiting for its next event).
    void dispose(const QString& taskId);
    void disposeAll();

    Handle handle(const QString& taskId) const { return runs_.value(taskId); }
    bool contains(const QString& taskId) const { return runs_.contains(taskId); }
    int count() const { return int(runs_.size()); }
    bool isEmpty() const { return runs_.isEmpty(); }
    QStringList ids() const { return runs_.keys(); }
    bool anyDownloading() const;
    // Whether a running worker writes this target.
    bool writes(const QString& savePath) const;

    // Asks the worker to pause or cancel: now when its port is known, else on its
    // arrival. A cancel is never turned back into a pause.
    void requestStop(const QString& taskId, DownloadStatus stop);
    // Takes the limit for every worker and sends it to the running ones whose port is known.
    void broadcastSpeedLimit(qint64 bytesPerSecond);
    qint64 speedLimit() const { return speedLimit_; }

private:
    void launch(const QString& taskId, quint64 serial);
    void onWorkerPortReceived(const QString& taskId, quint64 serial, const QVariant& message);
    void onWorkerMessage(const QString& taskId, quint64 serial, const QVariant& message);

    std::unique_ptr<WorkerFactory> factory_;
    QObject* context_;
    EventHandler onEvent_;
    LaunchFailedHandler onLaunchFailed_;
    ResumeOffset resumeOffset_;
    QHash<QString, Handle> runs_;
    qint64 speedLimit_ = 0;
    quint64 nextSerial_ = 1;
};

}  // namespace downloads
