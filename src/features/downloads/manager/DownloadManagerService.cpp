/*
 * Keeps the list of download tasks and moves each one from the queue through a worker to its end
 * state. Queue, runs and retries refer to tasks by id, and pumpDownloadQueue starts waiting ids
 * while worker slots are free. Worker events come back through onWorkerEvent, which updates the
 * task, drops the ended run and pumps again. Changes are saved through the registry and announced
 * with changed(). initializeDownloadManager must run first to open the action port and restore the
 * stored list.
 */
#include "features/downloads/manager/DownloadManagerService.h"

#include "core/Log.h"
#include "core/Preferences.h"
#include "features/downloads/manager/DownloadFileNames.h"
#include "features/downloads/manager/DownloadManagerServiceFolder.h"
#include "features/downloads/manager/DownloadRegistry.h"
#include "features/downloads/manager/DownloadSettings.h"
#include "features/downloads/worker/SegmentFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace downloads {

namespace {
// These texts end up in a task's errorMessage. The link and internal ones also pass through
// DownloadRetryPolicy::shouldRetry, which is given the wording itself, so take care when changing
// them.
const QString kFailStartText = QStringLiteral("اجرای دانلود ممکن نشد");
const QString kInternalErrorText = QStringLiteral("خطای داخلی دانلود");
const QString kLinkErrorText = QStringLiteral("خطا در ارتباط");

// Failed is not final: such a task can be resumed, so the queue must still accept it.
bool isFinalStatus(DownloadStatus s) { return s == DownloadStatus::completed || s == DownloadStatus::cancelled; }

void removeLogged(const QString& path, const QString& prefix) {
    QFile f(path);
    // A file that is not there counts as deleted. Other failures are logged and the caller goes on
    // with its next file.
    if (!f.exists()) return;
    if (!f.remove()) logLine(prefix + f.errorString());
}
}  // namespace

DownloadManagerService& DownloadManagerService::instance() {
    // Lives until the process ends, like the container that holds it.
    static auto* manager = new DownloadManagerService();
    return *manager;
}

DownloadManagerService::DownloadManagerService(std::unique_ptr<WorkerFactory> workers, DownloadManagerTimings timings,
                                               AppLifecycleInput lifecycle, QObject* parent)
    : QObject(parent), timings_(timings), lifecycle_(std::move(lifecycle)), runs_(std::move(workers), this) {
    // The runs report back through these three callbacks: worker events, a worker that could not
    // be launched, and the offset a resumed task continues from.
    runs_.setHandlers([this](const Handle& h, const WorkerEvent& e) { onWorkerEvent(h, e); },
                      [this](const TaskPtr& task) { onLaunchFailed(task); },
                      [](const DownloadTask& task) { return resumeOffsetFor(task); });
    retries_ = new DownloadRetryPolicy(timings_.retryDelayMs, this);
    inbox_ = new DownloadActionInbox(
        [this](const QString& actionId, const std::optional<QString>& taskId) {
            handleDownloadNotificationAction(actionId, taskId);
        },
        this);
    registry_ =
        new DownloadRegistry([this] { return downloadTasksSnapshot(); },
                             [this](std::vector<DownloadTask> restored) { replaceTasks(std::move(restored)); }, this);
    progressTicker_ = new QTimer(this);
    progressTicker_->setInterval(timings_.progressTickMs);
    connect(progressTicker_, &QTimer::timeout, this, &DownloadManagerService::onProgressTick);
}

DownloadManagerService::~DownloadManagerService() {
    // Workers and retries hold callbacks into this object, so they are ended before its members
    // go. The child objects are deleted later, by the QObject destructor.
    runs_.disposeAll();
    retries_->cancelAll();
}

// ---- start-up ---------------------------------------------------------------

void DownloadManagerService::initializeDownloadManager() {
    // A second call does nothing, so the port is registered and the signals are connected once per
    // manager.
    if (initialized_) return;
    initialized_ = true;
    inbox_->listenToAppState(lifecycle_);
    if (lifecycle_.aboutToQuit) lifecycle_.aboutToQuit(this, [this] { pauseWorkersForQuit(); });
    inbox_->registerDownloadActionPort();
    restoreRegistry(restoreInBackground_);
}

QFuture<void> DownloadManagerService::startDownloadManager() {
    try {
        initializeDownloadManager();
        // The settings come after initialization; applying them pumps the queue, so the limits
        // take effect on whatever is already waiting.
        const DownloadSettings stored = loadDownloadSettings();
        applyDownloadSettings(stored.concurrentCount(), stored.threads, stored.speedBytesPerSecond());
    } catch (...) {
        // Start-up goes on with whatever was applied.
    }
    return QtFuture::makeReadyFuture();
}

void startDownloadManager() {
    // At start-up a long registry is decoded off the main thread, away from the first frames.
    DownloadManagerService::instance().setRestoreInBackground(true);
    DownloadManagerService::instance().startDownloadManager();
}

// ---- registry ---------------------------------------------------------------

void DownloadManagerService::restoreRegistry(bool background) {
    // Cleared by replaceTasks when the stored list was read.
    storedRegistryUnread_ = Preferences::instance().contains(QString::fromLatin1(kDownloadRegistryKey));
    if (!background) {
        // The list is replaced through replaceTasks, the callback given to the registry in the
        // constructor.
        registry_->restoreDownloadRegistry();  // also applies a pending background restore at once
        return;
    }
    // Saves asked for meanwhile wait for the restored list: written earlier, they would replace it.
    registry_->restoreDownloadRegistryInBackground().then(this, [this] {
        // Set by scheduleRegistrySave when a save was asked for during the restore; without such a
        // request the stored list needs no rewriting.
        if (!saveAfterRestore_) return;
        saveAfterRestore_ = false;
        scheduleRegistrySave();
    });
}

void DownloadManagerService::replaceTasks(std::vector<DownloadTask> restored) {
    storedRegistryUnread_ = false;
    // Tasks the manager is working on keep their live objects: their worker,
    // queue entry or retry refers to them.
    auto isLive = [this](const TaskPtr& t) {
        // Any one of these makes a task live: a worker, a place in the queue, a planned retry or
        // an active status.
        return runs_.contains(t->id) || queue_.contains(t->id) || retries_->hasRetry(t->id) ||
            isActiveDownloadStatus(t->status);
    };
    std::vector<TaskPtr> next;
    QSet<QString> kept;
    next.reserve(restored.size());
    QHash<QString, TaskPtr> current;
    current.reserve(qsizetype(tasks_.size()));
    for (auto it = tasks_.rbegin(); it != tasks_.rend(); ++it) current.insert((*it)->id, *it);  // the first wins
    for (auto& r : restored) {
        TaskPtr live = current.value(r.id);
        // The stored copy is dropped in favour of the live object, which may hold newer progress.
        // The kept set lets that object enter the list only once, even if the stored list repeats
        // its id.
        if (live && isLive(live) && !kept.contains(r.id)) {
            next.push_back(live);
            kept.insert(r.id);
        } else {
            next.push_back(std::make_shared<DownloadTask>(std::move(r)));
        }
    }
    // Live tasks the stored list does not know go to the front, since the list runs from newest to
    // oldest. With A live and B idle in memory and B, C stored, the result is A, the stored B, C.
    // Idle tasks that are missing from the stored list are dropped.
    std::vector<TaskPtr> liveMissing;
    for (const auto& t : tasks_)
        if (isLive(t) && !kept.contains(t->id)) liveMissing.push_back(t);
    tasks_ = std::move(liveMissing);
    tasks_.insert(tasks_.end(), next.begin(), next.end());
    notifyDownloadsChanged();
}

void DownloadManagerService::scheduleRegistrySave() {
    // The list in memory is not complete until the restore has been applied, so the request is
    // only remembered.
    if (registry_->restorePending()) {
        saveAfterRestore_ = true;
        return;
    }
    // Never write an empty list over a stored registry that could not be read.
    if (storedRegistryUnread_ && tasks_.empty()) return;
    // From here the list in memory counts as the true one, so a later save may also write an empty
    // list, for instance after the history was cleared.
    storedRegistryUnread_ = false;
    registry_->scheduleRegistrySave();
}

// ---- tasks ------------------------------------------------------------------

QString DownloadManagerService::sanitizeDownloadName(const QString& title) {
    return downloads::sanitizeDownloadName(title);
}

QString DownloadManagerService::videoExtensionFromUrl(const QString& url) {
    const QUrl parsed(url);
    // Only the path is examined, so a query after the file name does not hide the extension. An
    // invalid URL leaves an empty path and ends at the "mkv" fallback.
    const QString path = parsed.isValid() ? parsed.path() : QString();
    for (const QString& ext : videoExtensions()) {
        if (path.endsWith(u'.' + ext, Qt::CaseInsensitive)) return ext;
    }
    return QStringLiteral("mkv");
}

bool DownloadManagerService::isRetryableFailure(const QString& message) {
    return DownloadRetryPolicy::isRetryableFailure(message);
}

qint64 DownloadManagerService::resumeOffsetFor(const DownloadTask& task) {
    // With no bytes recorded the task starts from zero, whatever file lies there.
    if (task.receivedBytes <= 0) return 0;
    // A single stream keeps its bytes under the part name; earlier versions wrote them into the target.
    const QFileInfo part(inPlacePathFor(task.savePath));
    const QFileInfo info = part.isFile() ? part : QFileInfo(task.savePath);
    if (!info.exists() || !info.isFile()) return 0;
    // The smaller number wins: 500 recorded bytes with a file of 300 resume at 300, and a file of
    // 800 resumes at 500. So neither missing nor unrecorded bytes are counted.
    return std::min(info.size(), task.receivedBytes);
}

bool DownloadManagerService::addDownloadTask(const QString& url, const QString& title, const QString& quality,
                                             const QString& folder) {
    // Task titles are stored in this cleaned form, so the comparison below is between cleaned
    // names. An equal title is refused even when the folder differs.
    const QString name = sanitizeDownloadName(title);
    const QString extension = videoExtensionFromUrl(url);
    const QString identity = downloadPathIdentity(folder + u'/' + name + u'.' + extension);
    for (const auto& t : tasks_) {
        if ((downloadPathIdentity(t->savePath) == identity || t->title == name) &&
            t->status != DownloadStatus::cancelled && t->status != DownloadStatus::failed)
            return false;
    }
    // A file on disk that no task wrote is never taken over: the new one gets a free name.
    const QString path =
        freeDownloadPath(folder, name, extension, [this](const QString& p) { return pathTakenByForeignFile(p); });
    qint64 ms = QDateTime::currentMSecsSinceEpoch();
    // The id joins the time in milliseconds and the list length, which can repeat when tasks are
    // removed and added within a moment. The loop then moves the time on: if 1000_3 is taken,
    // 1001_3 is tried.
    QString id = QString::number(ms) + u'_' + QString::number(tasks_.size());
    while (findTask(id)) id = QString::number(++ms) + u'_' + QString::number(tasks_.size());

    auto task = std::make_shared<DownloadTask>();
    task->id = id;
    task->title = name;
    task->url = url;
    task->savePath = path;
    task->quality = quality;
    // The segment setting is copied here, so a later change of the setting reaches only tasks
    // added after it.
    task->segmentCount = segmentsPerDownload_;
    // The task must be in the list before it is queued, because pumpDownloadQueue drops ids it
    // cannot find. It goes to the front because ownsTarget relies on the newest task coming first.
    tasks_.insert(tasks_.begin(), task);
    enqueueDownload(task);
    scheduleRegistrySave();
    notifyDownloadsChanged();
    return true;
}

QFuture<QString> DownloadManagerService::resolveDownloadFolder() {
    return QtFuture::makeReadyFuture(downloads::resolveDownloadFolder());
}

QFuture<QString> DownloadManagerService::defaultDownloadFolder() {
    return QtFuture::makeReadyFuture(downloads::defaultDownloadFolder());
}

DownloadManagerService::TaskPtr DownloadManagerService::findTask(const QString& taskId) const {
    for (const auto& t : tasks_)
        if (t->id == taskId) return t;
    return nullptr;
}

std::optional<DownloadTask> DownloadManagerService::findDownloadTask(const QString& taskId) const {
    // Callers get a copy, so they cannot change the manager's own task through it.
    if (auto t = findTask(taskId)) return *t;
    return std::nullopt;
}

std::vector<DownloadTask> DownloadManagerService::downloadTasksSnapshot() const {
    std::vector<DownloadTask> out;
    out.reserve(tasks_.size());
    for (const auto& t : tasks_) out.push_back(*t);
    return out;
}

bool DownloadManagerService::isProgressTickerRunning() const { return progressTicker_->isActive(); }

bool DownloadManagerService::pathTakenByForeignFile(const QString& path) const {
    // A path with no download file on it cannot be foreign, which also spares the walk over the
    // tasks.
    if (!downloadFilesExist(path)) return false;
    const QString identity = downloadPathIdentity(path);
    for (const auto& t : tasks_)
        if (t->status != DownloadStatus::cancelled && downloadPathIdentity(t->savePath) == identity) return false;
    return true;
}

bool DownloadManagerService::ownsTarget(const DownloadTask& task) const {
    // The newest task that is not cancelled owns a target that several tasks name.
    const QString identity = downloadPathIdentity(task.savePath);
    // The walk goes from newest to oldest and the first match decides. If X and an older Y name
    // the same file, X meets itself first and owns it, while Y meets X first and does not, unless
    // X is cancelled.
    for (const auto& t : tasks_) {
        if (t->id == task.id) return true;
        if (t->status != DownloadStatus::cancelled && downloadPathIdentity(t->savePath) == identity) return false;
    }
    return true;
}

std::optional<bool> DownloadManagerService::targetReplacedSinceLastRun(const DownloadTask& task) {
    // How the task's last run left the target tells its own file from one put there since.
    const auto left = leftTargetRecord(task.savePath);
    // No record means the question cannot be answered here; targetIsForeign then falls back on its
    // own signs.
    if (!left) return std::nullopt;
    const FileStamp now = fileStamp(task.savePath);
    // A dangling link has no size to read but still occupies the name, so it counts as present.
    const bool present = now.size >= 0 || QFileInfo(task.savePath).isSymLink();
    // A recorded size below zero means the last run left no target, so whatever is there now came
    // later. Otherwise the stamps must match. A target that has vanished does not count as
    // replaced.
    return present && (left->size < 0 || *left != now);
}

bool DownloadManagerService::targetIsForeign(const DownloadTask& task) {
    // Without a record (older plans, a killed run): a target that appeared while the
    // task had written nothing is another program's file.
    return targetReplacedSinceLastRun(task).value_or(task.receivedBytes <= 0 && QFileInfo::exists(task.savePath) &&
                                                     !QFileInfo::exists(metaPathFor(task.savePath)));
}

void DownloadManagerService::moveOffForeignTarget(DownloadTask& task) {
    if (!targetIsForeign(task)) return;
    const QFileInfo info(task.savePath);
    if (task.receivedBytes > 0 || QFileInfo::exists(task.savePath + QStringLiteral(".kvdl"))) {
        // What the task wrote before is worthless beside another file: it starts over under a free name.
        logLine(QStringLiteral("DOWNLOAD TARGET CHANGED: the file at the target is not the one the download left; "
                               "it is kept and the download starts over under a free name"));
        // The target is excluded because it is the foreign file. This must happen before savePath
        // changes, since the files to delete are named after the old path.
        deleteDownloadFiles(task, false);
        task.receivedBytes = 0;
    }
    task.savePath = freePathFor(task);
    scheduleRegistrySave();
}

QString DownloadManagerService::freePathFor(const DownloadTask& task) const {
    const QFileInfo info(task.savePath);
    // The complete base name keeps inner dots: "a.b.webm" splits into "a.b" and "webm". A taken
    // "film.webm" leads to "film (2).webm", and if that name is refused later, to "film (2)
    // (2).webm".
    return freeDownloadPath(info.path(), info.completeBaseName(), info.suffix(), [this, &task](const QString& p) {
        // A name is free only if no download file lies there, no lock on it is held, and no other
        // task that is not cancelled names it, even when that task has written nothing yet.
        return downloadFilesExist(p) || DownloadTargetLock::held(p) ||
            std::any_of(tasks_.begin(), tasks_.end(), [&](const TaskPtr& t) {
                   return t->id != task.id && t->status != DownloadStatus::cancelled &&
                       downloadPathIdentity(t->savePath) == downloadPathIdentity(p);
               });
    });
}

std::unique_ptr<DownloadTargetLock> DownloadManagerService::takeTargetLock(DownloadTask& task) {
    for (int tries = 0;; ++tries) {
        DownloadTargetLock::Refusal refusal = DownloadTargetLock::Refusal::none;
        auto lock = DownloadTargetLock::take(task.savePath, task.id, &refusal);
        // There are at most 17 attempts with 16 moves between them. After the last refusal the
        // result is null, so a caller cannot count on holding a lock.
        if (lock || tries >= 16) return lock;
        // Another client writes there, or the files are another task's: they stay as they are,
        // and this task starts over under a free name.
        logLine(refusal == DownloadTargetLock::Refusal::busy
                    ? QStringLiteral("DOWNLOAD TARGET BUSY: another client writes the target; "
                                     "the download starts over under a free name")
                    : QStringLiteral("DOWNLOAD TARGET TAKEN: the files at the target are another download's; "
                                     "the download starts over under a free name"));
        task.savePath = freePathFor(task);
        // The recorded bytes belong to the files at the old path, which stay there, so the count
        // starts again from zero.
        task.receivedBytes = 0;
        scheduleRegistrySave();
    }
}

bool DownloadManagerService::pathHeldByOther(const DownloadTask& task, bool activeOnly) const {
    const QString identity = downloadPathIdentity(task.savePath);
    for (const auto& t : tasks_) {
        if (t->id == task.id || downloadPathIdentity(t->savePath) != identity) continue;
        if (activeOnly) {
            // The status alone is not enough: a paused task can still have a worker that is
            // stopping and writing.
            if (isActiveDownloadStatus(t->status) || runs_.contains(t->id)) return true;
        } else if (t->status != DownloadStatus::cancelled) {
            return true;
        }
    }
    return false;
}

// ---- queue and workers ------------------------------------------------------

void DownloadManagerService::enqueueDownload(const TaskPtr& task) {
    if (isFinalStatus(task->status)) return;
    // An id is either waiting or running, not both, and is queued once. So a repeated call for the
    // same task only pumps the queue.
    if (!queue_.contains(task->id) && !runs_.contains(task->id)) queue_.append(task->id);
    pumpDownloadQueue();
}

void DownloadManagerService::pumpDownloadQueue() {
    if (quitting_) return;
    QStringList waiting;  // their file is being written by another task right now
    while (runs_.count() < maxConcurrent_ && !queue_.isEmpty()) {
        const QString id = queue_.takeFirst();
        TaskPtr task = findTask(id);
        // Ids of tasks that were removed or have ended since they were queued are dropped here.
        if (!task || isFinalStatus(task->status)) continue;
        if (runs_.writes(task->savePath)) {
            waiting.append(id);
            continue;
        }
        startDownloadWorker(task);
    }
    // Skipped ids go back to the front in their old order. With one free slot and A, B, C queued,
    // where A's file is in use, B starts and the queue becomes A, C.
    queue_ = waiting + queue_;
}

void DownloadManagerService::startDownloadWorker(const TaskPtr& task) {
    if (runs_.contains(task->id)) return;
    // This call and the next may both change savePath and receivedBytes, so they come before the
    // run is started with the task.
    moveOffForeignTarget(*task);
    auto lock = takeTargetLock(*task);
    // The run's handle owns the lock, which ties the lock's lifetime to the run and not to this
    // function.
    runs_.start(task)->targetLock = std::move(lock);
    setDownloadStatus(*task, DownloadStatus::connecting);
    // Speed sampling starts from the bytes already held, not from zero.
    resetSpeedSampling(*task, task->receivedBytes);
    notifyDownloadsChanged();
}

void DownloadManagerService::onLaunchFailed(const TaskPtr& task) {
    // A launch failure goes straight to failed, without asking the retry policy. The pump
    // afterwards gives the next waiting task its turn.
    failDownload(task, kFailStartText);
    notifyDownloadsChanged();
    pumpDownloadQueue();
}

void DownloadManagerService::pauseWorkersForQuit() {
    quitting_ = true;  // nothing new starts from here on
    // Works on a copy of the ids, and the handle is checked for each one, because runs can end in
    // the meantime.
    const QStringList running = runs_.ids();
    for (const QString& id : running) {
        auto handle = runs_.handle(id);
        // A requested cancel is left in place; turning it into a pause would keep files the user
        // asked to have deleted.
        if (handle && handle->requestedStop != DownloadStatus::cancelled) runs_.requestStop(id, DownloadStatus::paused);
    }
    QElapsedTimer waited;
    // Events are processed while waiting so that the workers' answers can reach onWorkerEvent and
    // end their runs. quitWaitMs bounds the wait, because a worker may not answer.
    waited.start();
    while (!runs_.isEmpty() && waited.elapsed() < timings_.quitWaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A worker that did not answer: its part file holds what a single stream wrote.
    for (const QString& id : runs_.ids()) {
        auto handle = runs_.handle(id);
        DownloadTask& task = *handle->task;
        const qint64 written = streamPartLength(task.savePath);
        // The part file may hold more than the last reported count, but a length beyond a known
        // total is not believed. With 300 recorded and a part of 500, a total of 1000 gives 500
        // while a total of 400 keeps 300.
        if (written > task.receivedBytes && (task.totalBytes < 1 || written <= task.totalBytes))
            task.receivedBytes = written;
        task.speed = 0;
        if (isActiveDownloadStatus(task.status) && handle->requestedStop != DownloadStatus::cancelled)
            setDownloadStatus(task, DownloadStatus::paused);
    }
    runs_.disposeAll();
    registry_->finishPendingRestore();  // the list saved below holds the stored tasks too
    // Saves at once instead of scheduling, since the application is about to end. The guard
    // matches scheduleRegistrySave: an empty list must not replace a stored one that was not read.
    if (!(storedRegistryUnread_ && tasks_.empty())) registry_->saveDownloadRegistry();
}

// ---- worker events ----------------------------------------------------------

void DownloadManagerService::onWorkerEvent(const Handle& handle, const WorkerEvent& event) {
    // A late event of a task that is no longer in the list is ignored.
    if (!findTask(handle->task->id)) return;
    // The last branch calls onCrashed, which takes a WorkerCrashed. A new event type therefore
    // needs its own branch before this compiles.
    std::visit(
        [this, &handle](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, WorkerStarted>)
                onStarted(handle, e);
            else if constexpr (std::is_same_v<E, WorkerProgress>)
                onProgress(handle, e);
            else if constexpr (std::is_same_v<E, WorkerDone>)
                onDone(handle, e);
            else if constexpr (std::is_same_v<E, WorkerPaused>)
                onPaused(handle, e);
            else if constexpr (std::is_same_v<E, WorkerFailed>)
                onFailed(handle, e);
            else
                onCrashed(handle, e);
        },
        event);
}

// The common end of a worker that was asked to stop or reported a pause. The task becomes
// cancelled, queued again or paused, in that order of precedence, so a cancel wins over a resume.
void DownloadManagerService::endStopped(const Handle& handle, qint64 received, bool cancelled) {
    // The task and the flag are copied out before dispose, so nothing below depends on the run.
    const TaskPtr task = handle->task;
    const bool resumeAfterStop = handle->resumeAfterStop;
    task->receivedBytes = received;
    task->speed = 0;
    // The run must be gone before enqueueDownload, which does not queue an id that still has one.
    runs_.dispose(task->id);
    if (cancelled) {
        setDownloadStatus(*task, DownloadStatus::cancelled);
        deleteDownloadFiles(*task);
        notifications_.removeTaskNotification(task->id);
    } else if (resumeAfterStop) {
        setDownloadStatus(*task, DownloadStatus::queued);
        enqueueDownload(task);
    } else {
        setDownloadStatus(*task, DownloadStatus::paused);
    }
    scheduleRegistrySave();
    notifyDownloadsChanged();
    pumpDownloadQueue();
}

void DownloadManagerService::onStarted(const Handle& handle, const WorkerStarted& e) {
    DownloadTask& task = *handle->task;
    // A missing total becomes -1 and leaves the known size alone.
    const qint64 total = e.total.value_or(-1);
    if (total > 0) task.totalBytes = total;
    const qint64 segments = e.segments.value_or(0);
    // The worker's own segment count replaces the planned one, held within 1 to 8: a report of 12
    // is stored as 8, and 0 changes nothing.
    if (segments > 0) task.segmentCount = int(std::clamp<qint64>(segments, 1, 8));
    // The worker decides where it really starts. Without a count the task goes back to zero, even
    // if it had recorded bytes before.
    const qint64 received = e.received.value_or(0);
    task.receivedBytes = received;
    resetSpeedSampling(task, received);
    // A stop on its way keeps the status the user chose.
    if (!handle->requestedStop) setDownloadStatus(task, DownloadStatus::downloading);
    scheduleRegistrySave();
    notifyDownloadsChanged();
}

void DownloadManagerService::onProgress(const Handle& handle, const WorkerProgress& e) {
    DownloadTask& task = *handle->task;
    const qint64 received = e.received.value_or(0);
    const qint64 total = e.total.value_or(task.totalBytes);
    // True for the first progress after another status, such as connecting. While a stop is on its
    // way the status is left as it is.
    const bool flips = !handle->requestedStop && task.status != DownloadStatus::downloading;
    if (flips) setDownloadStatus(task, DownloadStatus::downloading);
    updateDownloadProgress(task, received, total);
    // No changed() is emitted for each progress message; the ticker does that at its own interval.
    // It therefore has to be running once the status flips.
    if (flips) refreshProgressTicker();
}

void DownloadManagerService::onDone(const Handle& handle, const WorkerDone& e) {
    const TaskPtr task = handle->task;
    const qint64 received = e.received.value_or(task->receivedBytes);
    // Without a reported total the received count is used, so a completed task shows both numbers
    // equal.
    const qint64 total = e.total.value_or(received);
    // A cancel that crosses with completion still wins, and the task's files are deleted. A
    // requested pause does not: the download is finished, so it ends as completed.
    if (handle->requestedStop == DownloadStatus::cancelled) {
        endStopped(handle, 0, true);
        return;
    }
    task->receivedBytes = received;
    task->totalBytes = total;
    task->speed = 0;
    runs_.dispose(task->id);
    setDownloadStatus(*task, DownloadStatus::completed);
    notifications_.showOrUpdate(*task);
    scheduleRegistrySave();
    notifyDownloadsChanged();
    pumpDownloadQueue();
}

void DownloadManagerService::onPaused(const Handle& handle, const WorkerPaused& e) {
    const qint64 received = e.received.value_or(handle->task->receivedBytes);
    // Either side can make this a cancel: the worker's report or the request recorded on the
    // handle.
    endStopped(handle, received, e.cancelled || handle->requestedStop == DownloadStatus::cancelled);
}

void DownloadManagerService::onFailed(const Handle& handle, const WorkerFailed& e) {
    const TaskPtr task = handle->task;
    const qint64 received = e.received.value_or(task->receivedBytes);
    // A failure after a stop request counts as the stop the user wanted, so it brings no error
    // text and no retry. A cancel passes 0 bytes, a pause the count reached.
    if (const auto stop = handle->requestedStop) {
        endStopped(handle, stop == DownloadStatus::cancelled ? 0 : received, stop == DownloadStatus::cancelled);
        return;
    }
    task->receivedBytes = received;
    task->speed = 0;
    runs_.dispose(task->id);
    // The run has been disposed by now, so a retry can queue the task again.
    handleDownloadFailure(task, e.error.value_or(kLinkErrorText));
    notifyDownloadsChanged();
    pumpDownloadQueue();
}

void DownloadManagerService::onCrashed(const Handle& handle, const WorkerCrashed&) {
    const TaskPtr task = handle->task;
    if (const auto stop = handle->requestedStop) {
        // A crash reports no byte count, so a pause keeps the last one the task recorded.
        endStopped(handle, stop == DownloadStatus::cancelled ? 0 : task->receivedBytes,
                   stop == DownloadStatus::cancelled);
        return;
    }
    task->speed = 0;
    runs_.dispose(task->id);
    // Only a task that still counts as active becomes a failure; any other status was settled
    // before the crash and stays.
    if (isActiveDownloadStatus(task->status)) handleDownloadFailure(task, kInternalErrorText);
    notifyDownloadsChanged();
    pumpDownloadQueue();
}

// ---- failures ---------------------------------------------------------------

void DownloadManagerService::handleDownloadFailure(const TaskPtr& task, const QString& message) {
    // Decides between a retry and a final failure from the message and the retries already used.
    // The count goes up with each planned retry and is reset by resumeNow.
    if (DownloadRetryPolicy::shouldRetry(message, task->retryCount)) {
        task->retryCount += 1;
        // Connecting also marks the wait for the retry. The callback checks for it, so a task that
        // was paused or cancelled meanwhile is not started.
        setDownloadStatus(*task, DownloadStatus::connecting);
        task->errorMessage.reset();
        // The callback keeps the id and not the task, because the list may change before the delay
        // is over; findTask then gives the current object or null.
        const QString id = task->id;
        retries_->scheduleRetry(id, [this, id] {
            TaskPtr t = findTask(id);
            if (t && t->status == DownloadStatus::connecting) {
                enqueueDownload(t);
                notifyDownloadsChanged();
            }
        });
        return;
    }
    failDownload(task, message);
}

void DownloadManagerService::failDownload(const TaskPtr& task, const QString& message) {
    // Saves and updates the notification but does not emit changed(); the callers do that once
    // they have finished.
    task->errorMessage = message;
    setDownloadStatus(*task, DownloadStatus::failed);
    scheduleRegistrySave();
    notifications_.showOrUpdate(*task);
}

void DownloadManagerService::deleteDownloadFiles(const DownloadTask& task, bool includeTarget) {
    // Another task that still holds this file keeps it.
    if (task.savePath.isEmpty() || pathHeldByOther(task, false)) return;
    // Files another client works on now, or another task's, are not this task's to delete.
    if (DownloadTargetLock::held(task.savePath)) return;
    // Files without a recorded owner count as this task's own; a different owner's id leaves
    // everything in place.
    if (DownloadTargetLock::owner(task.savePath).value_or(task.id) != task.id) return;
    // A file put at the target since the task's last run is not the task's to delete.
    if (includeTarget && !targetIsForeign(task))
        removeLogged(task.savePath, QStringLiteral("DELETE PARTIAL FILE FAILED: "));
    removeLogged(task.savePath + QStringLiteral(".kvdl"), QStringLiteral("DELETE DOWNLOAD META FAILED: "));
    removeLogged(task.savePath + QStringLiteral(".kvtmp"), QStringLiteral("DELETE DOWNLOAD META FAILED: "));
    // The file the segments share, then the parts of downloads begun by earlier versions.
    removeLogged(task.savePath + QStringLiteral(".part"), QStringLiteral("DELETE SEGMENT FILE FAILED: "));
    // The eight numbers match the limit of 8 segments, so parts 0 to 7 are covered.
    for (int i = 0; i < 8; ++i)
        removeLogged(task.savePath + QStringLiteral(".part") + QString::number(i),
                     QStringLiteral("DELETE SEGMENT FILE FAILED: "));
    removeLogged(DownloadTargetLock::pathFor(task.savePath), QStringLiteral("DELETE DOWNLOAD META FAILED: "));
}

// ---- operations -------------------------------------------------------------

void DownloadManagerService::pauseNow(const QString& taskId) {
    TaskPtr task = findTask(taskId);
    // A task that is not active is left alone, so a second pause does nothing.
    if (!task || !isActiveDownloadStatus(task->status)) return;
    // The task may be waiting for a retry, standing in the queue or running. All three are dealt
    // with, so that nothing starts it again behind the pause.
    retries_->cancelRetry(taskId);
    queue_.removeAll(taskId);
    runs_.requestStop(taskId, DownloadStatus::paused);
    // The status changes at once, without waiting for the worker. Its answer arrives later through
    // endStopped, which records the final byte count.
    setDownloadStatus(*task, DownloadStatus::paused);
    pumpDownloadQueue();
    notifyDownloadsChanged();
    notifications_.showOrUpdate(*task);
}

void DownloadManagerService::resumeNow(const QString& taskId) {
    TaskPtr task = findTask(taskId);
    if (!task || (task->status != DownloadStatus::paused && task->status != DownloadStatus::failed)) return;
    auto handle = runs_.handle(taskId);
    // A cancel on its way cannot be taken back, because the files are deleted when that worker
    // ends.
    if (handle && handle->requestedStop == DownloadStatus::cancelled) return;
    // Two tasks never write the same file at once, nor one another's file.
    if (pathHeldByOther(*task, true) || !ownsTarget(*task)) return;
    retries_->cancelRetry(taskId);
    task->errorMessage.reset();
    // A resume by hand gives the task its full number of automatic retries again.
    task->retryCount = 0;
    setDownloadStatus(*task, DownloadStatus::queued);
    if (handle) {
        // The worker is still stopping: it goes back into the queue once its "paused" arrives.
        handle->resumeAfterStop = true;
    } else {
        // The task is not running here, so it can join the queue directly. It waits there if the
        // slots are full or its file is being written.
        enqueueDownload(task);
    }
    scheduleRegistrySave();
    notifyDownloadsChanged();
    notifications_.showOrUpdate(*task);
}

void DownloadManagerService::cancelNow(const QString& taskId) {
    TaskPtr task = findTask(taskId);
    if (!task) return;
    retries_->cancelRetry(taskId);
    queue_.removeAll(taskId);
    // While a worker runs, its files are still in use: the cancelled status and the deletion
    // follow in endStopped when it answers. Without a worker both happen here.
    if (runs_.contains(taskId)) {
        runs_.requestStop(taskId, DownloadStatus::cancelled);
    } else {
        setDownloadStatus(*task, DownloadStatus::cancelled);
        deleteDownloadFiles(*task);
    }
    notifications_.removeTaskNotification(taskId);
    // Removing a task can leave room for others, so the queue is looked at again before the list
    // is saved.
    pumpDownloadQueue();
    scheduleRegistrySave();
    notifyDownloadsChanged();
}

QFuture<void> DownloadManagerService::pauseDownload(const QString& taskId) {
    pauseNow(taskId);
    return QtFuture::makeReadyFuture();
}

QFuture<void> DownloadManagerService::resumeDownload(const QString& taskId) {
    resumeNow(taskId);
    return QtFuture::makeReadyFuture();
}

QFuture<void> DownloadManagerService::cancelDownload(const QString& taskId) {
    cancelNow(taskId);
    return QtFuture::makeReadyFuture();
}

QFuture<void> DownloadManagerService::pauseAllDownloads() {
    // The ids are collected first because pauseNow pumps the queue and emits changed(), either of
    // which can alter the tasks during the walk. A queued task started by that pump is still
    // paused when its own id comes up.
    QStringList ids;
    for (const auto& t : tasks_)
        if (isActiveDownloadStatus(t->status)) ids.append(t->id);
    for (const QString& id : ids) pauseNow(id);
    return QtFuture::makeReadyFuture();
}

QFuture<void> DownloadManagerService::resumeAllDownloads() {
    QStringList ids;
    for (const auto& t : tasks_)
        if (t->status == DownloadStatus::paused || t->status == DownloadStatus::failed) ids.append(t->id);
    // Each task passes the checks of resumeNow on its own, so one whose file belongs to another
    // task is skipped without stopping the rest.
    for (const QString& id : ids) resumeNow(id);
    return QtFuture::makeReadyFuture();
}

void DownloadManagerService::clearDownloadHistory() {
    // The files stay on disk: a failed download's part and plan keep saying it is not the film.
    std::vector<TaskPtr> kept;
    for (const auto& t : tasks_) {
        // A task that still has a run stays in the list even with a history status, because
        // onWorkerEvent ignores events of tasks it cannot find.
        if (isHistoryDownloadStatus(t->status) && !runs_.contains(t->id))
            notifications_.removeTaskNotification(t->id);
        else
            kept.push_back(t);
    }
    tasks_ = std::move(kept);
    scheduleRegistrySave();
    notifyDownloadsChanged();
}

void DownloadManagerService::applyDownloadSettings(int maxConcurrent, int segmentsPerDownload,
                                                   qint64 speedLimitBytesPerSecond) {
    // A value out of range leaves the current setting as it is: zero or less for the two counts,
    // below zero for the speed limit. A speed of 0 is passed on to the workers.
    if (maxConcurrent > 0) maxConcurrent_ = maxConcurrent;
    if (speedLimitBytesPerSecond >= 0) runs_.broadcastSpeedLimit(speedLimitBytesPerSecond);
    // Held within 1 to 8, so 12 becomes 8.
    if (segmentsPerDownload > 0) segmentsPerDownload_ = std::clamp(segmentsPerDownload, 1, 8);
    // A higher limit can start waiting tasks now. A lower one stops nothing that runs; it only
    // holds back new starts.
    pumpDownloadQueue();
}

void DownloadManagerService::notifyDownloadsChanged() {
    Q_EMIT changed();
    refreshProgressTicker();
}

void DownloadManagerService::refreshProgressTicker() {
    // The ticker follows the runs, so it does not fire while nothing is downloading. Starting it
    // only when inactive keeps repeated calls from resetting the interval.
    if (runs_.anyDownloading()) {
        if (!progressTicker_->isActive()) progressTicker_->start();
    } else {
        progressTicker_->stop();
    }
}

void DownloadManagerService::onProgressTick() {
    if (runs_.isEmpty()) {
        progressTicker_->stop();
        return;
    }
    // One signal per tick covers the progress of all tasks, however many messages the workers sent
    // in between.
    Q_EMIT changed();
    for (const auto& t : tasks_)
        if (t->status == DownloadStatus::downloading) notifications_.showOrUpdate(*t);
}

// ---- notification actions ---------------------------------------------------

QFuture<void> DownloadManagerService::handleDownloadNotificationAction(const QString& actionId,
                                                                       const std::optional<QString>& taskId) {
    if (taskId && !taskId->isEmpty()) {
        // Restored in the foreground, because the action below needs the task at once. Live tasks
        // keep their objects, so running downloads are not disturbed.
        if (!findTask(*taskId)) restoreRegistry(false);  // the task may be among the stored ones
        if (actionId == QLatin1String(downloadactions::pause)) {
            pauseNow(*taskId);
        } else if (actionId == QLatin1String(downloadactions::resume) ||
                   actionId == QLatin1String(downloadactions::retry)) {
            // Retry and resume are one operation, since resumeNow accepts both paused and failed
            // tasks.
            resumeNow(*taskId);
        } else if (actionId == QLatin1String(downloadactions::cancel)) {
            cancelNow(*taskId);
        }
    } else if (actionId == QLatin1String(downloadactions::pause)) {
        // Without a task id only pause has a meaning, for all active tasks; the other actions do
        // nothing.
        pauseAllDownloads();
    }
    return QtFuture::makeReadyFuture();
}

QFuture<void> DownloadManagerService::drainPendingDownloadActions() { return inbox_->drainPendingDownloadActions(); }

void DownloadManagerService::onAppLifecycleChanged(Qt::ApplicationState state) { inbox_->onAppLifecycleChanged(state); }

}  // namespace downloads
