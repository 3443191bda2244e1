#pragma once

#include "features/downloads/manager/DownloadActionInbox.h"
#include "features/downloads/manager/DownloadActionPort.h"
#include "features/downloads/manager/DownloadBackgroundService.h"
#include "features/downloads/manager/DownloadRetryPolicy.h"
#include "features/downloads/manager/DownloadTask.h"
#include "features/downloads/manager/DownloadWorkerRuns.h"
#include "features/downloads/manager/WorkerFactory.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace downloads {

class DownloadRegistry;

// Timing constants of the manager.
struct DownloadManagerTimings {
    int progressTickMs = 700;  // listener refresh while a task downloads
    int retryDelayMs = 3000;  // automatic retry after a failure
    int quitWaitMs = 2000;  // how long quitting waits for the workers to report their bytes
};

// The built-in downloader: the task list (newest first) and its state machine,
// a FIFO queue under a concurrency limit, the registry saves. The running
// workers (DownloadWorkerRuns), the retry policy (DownloadRetryPolicy) and the
// notification actions (DownloadActionInbox) are its parts. Main thread only;
// emits changed() on every visible change and every progress tick while
// something downloads.
class DownloadManagerService : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxRetries = DownloadRetryPolicy::kMaxRetries;

    // The one manager of the process (built with the real worker threads).
    static DownloadManagerService& instance();

    explicit DownloadManagerService(std::unique_ptr<WorkerFactory> workers = makeThreadWorkerFactory(),
                                    DownloadManagerTimings timings = {},
                                    AppLifecycleInput lifecycle = applicationLifecycleInput(),
                                    QObject* parent = nullptr);
    ~DownloadManagerService() override;

    // Start-up: initialise once (lifecycle hook, action port, registry restore),
    // then read and apply the download preferences. Never fails.
    QFuture<void> startDownloadManager();
    // The registry restore of the start-up decodes on a pool thread; the tasks arrive
    // on a later turn of the loop (saves asked for meanwhile wait for them).
    void setRestoreInBackground(bool background) { restoreInBackground_ = background; }

    // False for a duplicate (same target or same title of a task that is
    // neither cancelled nor failed).
    bool addDownloadTask(const QString& url, const QString& title, const QString& quality, const QString& folder);
    QFuture<QString> resolveDownloadFolder();
    // The platform's Downloads folder (else Documents), its own separator and "Kavoro".
    static QFuture<QString> defaultDownloadFolder();

    QFuture<void> pauseDownload(const QString& taskId);
    QFuture<void> resumeDownload(const QString& taskId);
    QFuture<void> cancelDownload(const QString& taskId);
    QFuture<void> pauseAllDownloads();
    QFuture<void> resumeAllDownloads();
    // Removes completed, cancelled and failed tasks (failed ones lose their part files).
    void clearDownloadHistory();

    // maxConcurrent > 0, segments > 0 (held in 1..8) and speed >= 0 are taken; the queue is pumped.
    void applyDownloadSettings(int maxConcurrent, int segmentsPerDownload, qint64 speedLimitBytesPerSecond);

    std::vector<DownloadTask> downloadTasksSnapshot() const;
    // The live list, for views that read it on every tick without copying.
    int taskCount() const { return int(tasks_.size()); }
    const DownloadTask& taskAt(int index) const { return *tasks_[size_t(index)]; }
    bool hasDownloadTasks() const { return !tasks_.empty(); }
    std::optional<DownloadTask> findDownloadTask(const QString& taskId) const;

    QFuture<void> handleDownloadNotificationAction(const QString& actionId, const std::optional<QString>& taskId);
    QFuture<void> drainPendingDownloadActions();
    void onAppLifecycleChanged(Qt::ApplicationState state);
    // Quitting: every running worker is paused and its bytes on disk are saved
    // (waiting up to quitWaitMs for the workers), so each task resumes where it was.
    void pauseWorkersForQuit();

    // State, for the settings page and the tests.
    int maxConcurrent() const { return maxConcurrent_; }
    int segmentsPerDownload() const { return segmentsPerDownload_; }
    qint64 speedLimitBytesPerSecond() const { return runs_.speedLimit(); }
    QStringList queuedIds() const { return queue_; }
    QStringList activeWorkerIds() const { return runs_.ids(); }
    bool hasRetryTimer(const QString& taskId) const { return retries_->hasRetry(taskId); }
    bool isProgressTickerRunning() const;
    bool isInitialized() const { return initialized_; }
    const DownloadManagerTimings& timings() const { return timings_; }
    DownloadRegistry& registry() { return *registry_; }
    DownloadNotifications& notifications() { return notifications_; }

    // Pure rules.
    static QString sanitizeDownloadName(const QString& title);
    static QString videoExtensionFromUrl(const QString& url);
    // Not retried: expired link, file missing on the server, disk problem.
    static bool isRetryableFailure(const QString& message);
    // Bytes of the target already on disk, at most receivedBytes; 0 on any doubt.
    static qint64 resumeOffsetFor(const DownloadTask& task);

Q_SIGNALS:
    void changed();

private:
    using TaskPtr = std::shared_ptr<DownloadTask>;
    using Handle = DownloadWorkerRuns::Handle;

    void initializeDownloadManager();
    void restoreRegistry(bool background);
    void replaceTasks(std::vector<DownloadTask> restored);
    void scheduleRegistrySave();

    TaskPtr findTask(const QString& taskId) const;
    bool pathHeldByOther(const DownloadTask& task, bool activeOnly) const;
    // A download file lies at path and no task that is not cancelled names it.
    bool pathTakenByForeignFile(const QString& path) const;
    // No newer task that is not cancelled names the same target.
    bool ownsTarget(const DownloadTask& task) const;
    // Gives the task a free name when its target is a file it never wrote.
    // Whether the file at the task's target is not the one its last run left; none
    // when that run left no record to tell.
    static std::optional<bool> targetReplacedSinceLastRun(const DownloadTask& task);
    // Whether the file at the task's target is not the task's own (without a record:
    // one that appeared while the task had written nothing).
    static bool targetIsForeign(const DownloadTask& task);
    void moveOffForeignTarget(DownloadTask& task);
    // A free name in the task's folder: no file of a download there, no other task's, no run's lock.
    QString freePathFor(const DownloadTask& task) const;
    // The lock of the task's target for its run; a target another client works on, or whose
    // files are another task's, gives the task a free name first.
    std::unique_ptr<DownloadTargetLock> takeTargetLock(DownloadTask& task);
    void enqueueDownload(const TaskPtr& task);
    void pumpDownloadQueue();
    void startDownloadWorker(const TaskPtr& task);

    // Worker events, one handler each.
    void onWorkerEvent(const Handle& handle, const WorkerEvent& event);
    void onStarted(const Handle& handle, const WorkerStarted& e);
    void onProgress(const Handle& handle, const WorkerProgress& e);
    void onDone(const Handle& handle, const WorkerDone& e);
    void onPaused(const Handle& handle, const WorkerPaused& e);
    void onFailed(const Handle& handle, const WorkerFailed& e);
    void onCrashed(const Handle& handle, const WorkerCrashed& e);
    // Ends a run the user stopped: a cancel deletes the files; a pause stays
    // paused, or goes back into the queue when a resume came meanwhile.
    void endStopped(const Handle& handle, qint64 received, bool cancelled);
    void onLaunchFailed(const TaskPtr& task);

    void handleDownloadFailure(const TaskPtr& task, const QString& message);
    void failDownload(const TaskPtr& task, const QString& message);
    void deleteDownloadFiles(const DownloadTask& task, bool includeTarget = true);
    void notifyDownloadsChanged();
    void refreshProgressTicker();
    void onProgressTick();
    void pauseNow(const QString& taskId);
    void resumeNow(const QString& taskId);
    void cancelNow(const QString& taskId);

    DownloadManagerTimings timings_;
    AppLifecycleInput lifecycle_;
    DownloadWorkerRuns runs_;
    DownloadRetryPolicy* retries_ = nullptr;
    DownloadActionInbox* inbox_ = nullptr;
    std::vector<TaskPtr> tasks_;
    QStringList queue_;
    int maxConcurrent_ = 3;
    int segmentsPerDownload_ = 4;
    QTimer* progressTicker_ = nullptr;
    bool initialized_ = false;
    bool quitting_ = false;
    // The stored registry could not be read: an empty list is not written over it.
    bool storedRegistryUnread_ = false;
    bool restoreInBackground_ = false;
    bool saveAfterRestore_ = false;
    DownloadRegistry* registry_ = nullptr;
    DownloadNotifications notifications_;
    DownloadBackgroundService backgroundService_;
};

// The start-up sequence's call: initialises the process's manager and applies
// the stored download settings, without reporting anything.
void startDownloadManager();

}  // namespace downloads
