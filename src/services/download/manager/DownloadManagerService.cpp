/*
 * Runs downloads as tasks that pass from a queue into a limited number of workers and leave them
 * by completion, pause, cancel or failure, with retries after some failures. Adding or resuming a
 * task queues it, the pump starts workers while slots are free, and worker messages arriving on
 * ports change the task. tasks_ holds the task list, while queue_, activeWorkers_ and retryTimers_
 * are keyed by task id and have to agree with the task's status. When a run ends, its worker is
 * disposed of first and the queue pumped afterwards, so that the freed slot is used.
 */
#include "services/download/manager/DownloadManagerService.h"

#include "core/Log.h"
#include "core/Preferences.h"
#include "services/download/manager/DownloadManagerServiceFolder.h"
#include "services/download/manager/DownloadRegistry.h"
#include "services/download/manager/DownloadSettings.h"
#include "services/download/ports/MessagePort.h"
#include "services/download/ports/PortRegistry.h"
#include "services/download/worker/DownloadWorkerThread.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {
const QString kFailStartText = QStringLiteral("اجرای دانلود ممکن نشد");
const QString kInternalErrorText = QStringLiteral("خطای داخلی دانلود");
const QString kLinkErrorText = QStringLiteral("خطا در ارتباط");

// Paused and failed are not final: such tasks can be resumed, so the queue refuses only completed
// and cancelled ones.
bool isFinalStatus(DownloadStatus s) { return s == DownloadStatus::completed || s == DownloadStatus::cancelled; }

// Shared by the name clean-up, which strips one of these endings, and the URL check, which picks
// the ending to save under.
const QStringList& videoExtensions() {
    static const QStringList exts = {QStringLiteral("mkv"), QStringLiteral("mp4"), QStringLiteral("avi"),
                                     QStringLiteral("webm"), QStringLiteral("mov"), QStringLiteral("m4v")};
    return exts;
}

// Reads a number from a worker message. A key that is missing, null or not convertible gives the
// fallback, so each caller chooses what absence means: -1 for a total, or the task's present
// value.
qint64 numberField(const QVariantMap& map, const QString& key, qint64 fallback) {
    const QVariant v = map.value(key);
    if (!v.isValid() || v.isNull()) return fallback;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? n : fallback;
}

// A file that does not exist is no error, because callers try every side file a task might have;
// only a failed removal is logged.
void removeLogged(const QString& path, const QString& prefix) {
    QFile f(path);
    if (!f.exists()) return;
    if (!f.remove()) logLine(prefix + f.errorString());
}
} // namespace

// One run of a task's worker, in activeWorkers_ from startDownloadWorker until
// disposeDownloadWorker. It shares ownership of the task, so the task object lives at least as
// long as the run.
struct DownloadManagerService::WorkerHandle {
    TaskPtr task;
    // Tells this run from other runs of the same task. Callbacks carry the serial they were made
    // with and return when it no longer matches.
    quint64 serial = 0;
    std::unique_ptr<WorkerThreadHandle> workerThread;
    std::unique_ptr<ReceivePort> eventPort;
    std::unique_ptr<ReceivePort> commandPort;
    // Empty until the worker sends its port. A stop or speed change asked for before then is
    // delivered by onWorkerPortReceived.
    std::optional<SendPort> workerPort;
    // The stop the user asked for, paused or cancelled, kept until the run ends. A cancel is not
    // lowered to a pause.
    std::optional<DownloadStatus> requestedStop;
    // A resume that came while a pause was still on its way to the worker.
    bool resumeAfterStop = false;
    // The limit this worker was last told, at spawn or by command. A difference from speedLimit_
    // means a command is still owed.
    qint64 spawnedSpeedLimit = 0;
};

DownloadManagerService& DownloadManagerService::instance() {
    // Lives until the process ends, like the container that holds it.
    static auto* manager = new DownloadManagerService();
    return *manager;
}

DownloadManagerService::DownloadManagerService(std::unique_ptr<WorkerFactory> workers, DownloadManagerTimings timings,
                                               QObject* parent)
    : QObject(parent), workers_(std::move(workers)), timings_(timings) {
    // The registry reaches the tasks through two callbacks: one hands out copies to save, the
    // other takes a restored list back.
    registry_ = new DownloadRegistry([this] { return downloadTasksSnapshot(); },
                                     [this](std::vector<DownloadTask> restored) { replaceTasks(std::move(restored)); },
                                     this);
    // Created stopped; refreshProgressTicker starts it once a task with a worker is downloading.
    progressTicker_ = new QTimer(this);
    progressTicker_->setInterval(timings_.progressTickMs);
    connect(progressTicker_, &QTimer::timeout, this, &DownloadManagerService::onProgressTick);
}

DownloadManagerService::~DownloadManagerService() {
    // The ids are copied first because disposing takes entries out of activeWorkers_ during the
    // loop.
    const QStringList ids = activeWorkers_.keys();
    for (const QString& id : ids) disposeDownloadWorker(id);
    for (QTimer* t : std::as_const(retryTimers_)) delete t;
    retryTimers_.clear();
    if (actionPort_) {
        const QString name = QString::fromLatin1(kDownloadActionPortName);
        const auto registered = PortRegistry::lookupPortByName(name);
        // The name is released only while it still leads to this manager's port, so a newer
        // registration under the same name stays.
        if (registered && *registered == actionPort_->sendPort()) PortRegistry::removePortNameMapping(name);
        actionPort_->close();
    }
}

// ---- start-up ---------------------------------------------------------------

void DownloadManagerService::initializeDownloadManager() {
    if (initialized_) return;
    // Set before the work, so a repeated call neither connects the signal twice nor restores the
    // list again.
    initialized_ = true;
    // Under a plain QCoreApplication there is no application state to follow; the port and the
    // registry are still set up.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, &DownloadManagerService::onAppLifecycleChanged);
    }
    registerDownloadActionPort();
    restoreRegistry();
}

QFuture<void> DownloadManagerService::startDownloadManager() {
    try {
        initializeDownloadManager();
        auto& prefs = Preferences::instance();
        const int concurrent = concurrentCountFromText(
            prefs.getString(QString::fromLatin1(downloadprefs::concurrent)).value_or(QStringLiteral("۱")));
        // The manager keeps bytes per second, so a parsed 500 becomes 512000. Widening before the
        // multiplication keeps the product from overflowing a narrower type.
        const qint64 speed =
            qint64(speedKbpsFromText(
                prefs.getString(QString::fromLatin1(downloadprefs::speed)).value_or(unlimitedSpeedText()))) * 1024;
        const int threads = downloadThreadsFromPrefs(prefs.getInt(QString::fromLatin1(downloadprefs::threads)));
        applyDownloadSettings(concurrent, threads, speed);
    } catch (...) {
        // Start-up goes on with whatever was applied.
    }
    return QtFuture::makeReadyFuture();
}

void startDownloadManager() { DownloadManagerService::instance().startDownloadManager(); }

// ---- registry ---------------------------------------------------------------

void DownloadManagerService::restoreRegistry() {
    // The stored text is looked at before the restore, whose callback lowers the flag. Raised
    // afterwards, the flag would stay up even after a good read.
    const QString stored =
        Preferences::instance().getString(QString::fromLatin1(kDownloadRegistryKey)).value_or(QString());
    // Cleared by replaceTasks when the text was read.
    storedRegistryUnread_ = !stored.isEmpty();
    registry_->restoreDownloadRegistry();
}

// Merges a restored list into the current one. A live task keeps its object and present values
// even if the restored copy differs, an idle task takes the restored copy, and an idle task absent
// from the restored list is dropped.
void DownloadManagerService::replaceTasks(std::vector<DownloadTask> restored) {
    storedRegistryUnread_ = false;
    // Tasks the manager is working on keep their live objects: their worker,
    // queue entry or retry refers to them.
    auto isLive = [this](const TaskPtr& t) {
        return activeWorkers_.contains(t->id) || queue_.contains(t->id) || retryTimers_.contains(t->id) ||
               isActiveDownloadStatus(t->status);
    };
    std::vector<TaskPtr> next;
    QSet<QString> kept;
    next.reserve(restored.size());
    for (auto& r : restored) {
        TaskPtr live = findTask(r.id);
        if (live && isLive(live) && !kept.contains(r.id)) {
            next.push_back(live);
            kept.insert(r.id);
        } else {
            next.push_back(std::make_shared<DownloadTask>(std::move(r)));
        }
    }
    // Live tasks the restored list lacks go to the front. With A and B live and C idle, restoring
    // B and D gives A, B, D.
    std::vector<TaskPtr> liveMissing;
    for (const auto& t : tasks_)
        if (isLive(t) && !kept.contains(t->id)) liveMissing.push_back(t);
    tasks_ = std::move(liveMissing);
    tasks_.insert(tasks_.end(), next.begin(), next.end());
    notifyDownloadsChanged();
}

void DownloadManagerService::scheduleRegistrySave() {
    // Never write an empty list over a stored registry that could not be read.
    if (storedRegistryUnread_ && tasks_.empty()) return;
    // Once there is a task to save, the unread text is given up, and later saves go through even
    // if the list becomes empty again.
    storedRegistryUnread_ = false;
    registry_->scheduleRegistrySave();
}

// ---- tasks ------------------------------------------------------------------

QString DownloadManagerService::sanitizeDownloadName(const QString& title) {
    // The space belongs to this set too, so "A: B.mkv" turns into "A__B.mkv" here and ends as
    // "A__B".
    static const QString bad = QStringLiteral("\\/:*?\"<>| ");
    QString name = title;
    for (QChar& c : name)
        if (bad.contains(c)) c = u'_';
    // Cuts one known ending, since addDownloadTask appends the extension itself. Only the last one
    // goes: "Film.mp4.mkv" becomes "Film.mp4".
    for (const QString& ext : videoExtensions()) {
        const QString suffix = u'.' + ext;
        if (name.endsWith(suffix, Qt::CaseInsensitive)) {
            name.chop(suffix.size());
            break;
        }
    }
    return name;
}

QString DownloadManagerService::videoExtensionFromUrl(const QString& url) {
    const QUrl parsed(url);
    // Only the path is examined, so a query such as "?file=x.mp4" does not decide the extension.
    // An invalid URL gives an empty path and ends at the default.
    const QString path = parsed.isValid() ? parsed.path() : QString();
    for (const QString& ext : videoExtensions()) {
        if (path.endsWith(u'.' + ext, Qt::CaseInsensitive)) return ext;
    }
    return QStringLiteral("mkv");
}

// Judges by words in the message. Text that speaks of something expired, of space or of something
// not found rules out a retry; any other text, known or not, allows one.
bool DownloadManagerService::isRetryableFailure(const QString& message) {
    if (message.contains(QStringLiteral("منقضی")) || message.contains(QStringLiteral("فضای"))) return false;
    // "یافت نشد" as its own word: the stall text "دریافت نشد" holds the same letters.
    const QString notFound = QStringLiteral("یافت نشد");
    // In "دریافت نشد" the match starts at index 2, after a letter, and is passed over. The search
    // then goes on, so a separate "یافت نشد" later in the text still counts.
    for (qsizetype i = message.indexOf(notFound); i >= 0; i = message.indexOf(notFound, i + 1)) {
        if (i == 0 || !message.at(i - 1).isLetter()) return false;
    }
    return true;
}

qint64 DownloadManagerService::resumeOffsetFor(const DownloadTask& task) {
    if (task.receivedBytes <= 0) return 0;
    const QFileInfo info(task.savePath);
    if (!info.exists() || !info.isFile()) return 0;
    // The smaller number wins: 500 recorded with 300 on disk resumes at 300, and so does 300
    // recorded with 500 on disk. The start thus lies neither past the end of the file nor past the
    // recorded bytes.
    return std::min(info.size(), task.receivedBytes);
}

bool DownloadManagerService::addDownloadTask(const QString& url, const QString& title, const QString& quality,
                                             const QString& folder) {
    const QString name = sanitizeDownloadName(title);
    const QString path = folder + u'/' + name + u'.' + videoExtensionFromUrl(url);
    // The same path or the same cleaned title blocks a new task, even when folder or quality
    // differs. Cancelled and failed tasks do not block, so a fresh one can be added beside them.
    for (const auto& t : tasks_) {
        if ((t->savePath == path || t->title == name) && t->status != DownloadStatus::cancelled &&
            t->status != DownloadStatus::failed)
            return false;
    }
    qint64 ms = QDateTime::currentMSecsSinceEpoch();
    // The id joins the time and the list length, such as 1000_2 with two tasks. If it is taken,
    // the milliseconds are counted up until the id is free.
    QString id = QString::number(ms) + u'_' + QString::number(tasks_.size());
    while (findTask(id)) id = QString::number(++ms) + u'_' + QString::number(tasks_.size());

    auto task = std::make_shared<DownloadTask>();
    task->id = id;
    task->title = name;
    task->url = url;
    task->savePath = path;
    task->quality = quality;
    // Copied now, so a later settings change applies to tasks added after it.
    task->segmentCount = segmentsPerDownload_;
    // The task has to be in tasks_ before it is queued, because the pump looks ids up there and
    // drops those it cannot find.
    tasks_.insert(tasks_.begin(), task);
    enqueueDownload(task);
    scheduleRegistrySave();
    notifyDownloadsChanged();
    return true;
}

QFuture<QString> DownloadManagerService::resolveDownloadFolder() {
    // The leading :: selects the free function; without it this method would call itself.
    return QtFuture::makeReadyFuture(::resolveDownloadFolder());
}

QFuture<QString> DownloadManagerService::defaultDownloadFolder() {
    return QtFuture::makeReadyFuture(::defaultDownloadFolder());
}

// Hands out the shared object, so changes made through it are seen by all holders;
// findDownloadTask gives a copy instead.
DownloadManagerService::TaskPtr DownloadManagerService::findTask(const QString& taskId) const {
    for (const auto& t : tasks_)
        if (t->id == taskId) return t;
    return nullptr;
}

std::optional<DownloadTask> DownloadManagerService::findDownloadTask(const QString& taskId) const {
    if (auto t = findTask(taskId)) return *t;
    return std::nullopt;
}

std::vector<DownloadTask> DownloadManagerService::downloadTasksSnapshot() const {
    std::vector<DownloadTask> out;
    out.reserve(tasks_.size());
    for (const auto& t : tasks_) out.push_back(*t);
    return out;
}

QStringList DownloadManagerService::activeWorkerIds() const { return activeWorkers_.keys(); }

bool DownloadManagerService::isProgressTickerRunning() const { return progressTicker_->isActive(); }

// With activeOnly it asks whether another task may be writing the file now, which includes a
// paused task whose worker has not stopped yet. Without it, any task but a cancelled one counts,
// even a completed one, whose file must survive the deletion of its namesake.
bool DownloadManagerService::pathHeldByOther(const DownloadTask& task, bool activeOnly) const {
    for (const auto& t : tasks_) {
        if (t->id == task.id || t->savePath != task.savePath) continue;
        if (activeOnly) {
            if (isActiveDownloadStatus(t->status) || activeWorkers_.contains(t->id)) return true;
        } else if (t->status != DownloadStatus::cancelled) {
            return true;
        }
    }
    return false;
}

// ---- queue and workers ------------------------------------------------------

void DownloadManagerService::enqueueDownload(const TaskPtr& task) {
    if (isFinalStatus(task->status)) return;
    // An id is in the queue or has a worker, not both, and is queued once. The pump runs in either
    // case.
    if (!queue_.contains(task->id) && !activeWorkers_.contains(task->id)) queue_.append(task->id);
    pumpDownloadQueue();
}

void DownloadManagerService::pumpDownloadQueue() {
    QStringList waiting;  // their file is being written by another task right now
    // Takes ids from the front until the slots are full or the queue is empty. Ids whose task is
    // gone or final fall out here without using a slot.
    while (activeWorkers_.size() < maxConcurrent_ && !queue_.isEmpty()) {
        const QString id = queue_.takeFirst();
        TaskPtr task = findTask(id);
        if (!task || isFinalStatus(task->status)) continue;
        bool fileBusy = false;
        for (const auto& h : std::as_const(activeWorkers_))
            if (h->task->savePath == task->savePath) fileBusy = true;
        if (fileBusy) {
            // Putting the id straight back into queue_ could make this loop take it again and
            // again without end.
            waiting.append(id);
            continue;
        }
        startDownloadWorker(task);
    }
    // Tasks set aside keep their turn. With one free slot, a queue of A, B, C and A's file busy, B
    // starts and the queue becomes A, C.
    queue_ = waiting + queue_;
}

// Takes the slot at once but leaves the launch to the event loop. A failed launch disposes of the
// worker and pumps again, which must not happen inside the pump's own loop.
void DownloadManagerService::startDownloadWorker(const TaskPtr& task) {
    if (activeWorkers_.contains(task->id)) return;
    auto handle = std::make_shared<WorkerHandle>();
    handle->task = task;
    handle->serial = nextSerial_++;
    activeWorkers_.insert(task->id, handle);
    setDownloadStatus(*task, DownloadStatus::connecting);
    resetSpeedSampling(*task, task->receivedBytes);
    notifyDownloadsChanged();
    // Only the id and serial go into the delayed call, because the run may be disposed of or
    // replaced before it executes; launchWorker checks for that.
    const QString id = task->id;
    const quint64 serial = handle->serial;
    QMetaObject::invokeMethod(this, [this, id, serial] { launchWorker(id, serial); }, Qt::QueuedConnection);
}

void DownloadManagerService::launchWorker(const QString& taskId, quint64 serial) {
    auto handle = activeWorkers_.value(taskId);
    if (!handle || handle->serial != serial) return;
    const DownloadTask& task = *handle->task;

    WorkerSpawnParams params;
    params.taskId = task.id;
    params.url = task.url;
    params.savePath = task.savePath;
    // Measured at launch rather than when the task was queued, so it reflects the file as it is
    // now.
    params.startBytes = resumeOffsetFor(task);
    params.bytesPerSecondLimit = speedLimit_;
    params.segmentCount = std::clamp(task.segmentCount, 1, 8);

    // Both ports get their listeners before the spawn, so the handlers are in place for the
    // worker's first message.
    handle->eventPort = std::make_unique<ReceivePort>();
    handle->commandPort = std::make_unique<ReceivePort>();
    handle->commandPort->listen(this, [this, taskId, serial](const QVariant& m) {
        onWorkerPortReceived(taskId, serial, m);
    });
    handle->eventPort->listen(this, [this, taskId, serial](const QVariant& m) { onWorkerEvent(taskId, serial, m); });
    params.eventPort = handle->eventPort->sendPort();
    params.commandPort = handle->commandPort->sendPort();
    handle->spawnedSpeedLimit = speedLimit_;

    QString error;
    handle->workerThread = workers_ ? workers_->spawn(makeWorkerSpawnMessage(params), params.eventPort, &error)
                                    : nullptr;
    // A missing factory and a spawn without a thread end alike. The worker is disposed of before
    // the pump runs, so its slot is free, and the task fails directly, without the retries of
    // handleDownloadFailure.
    if (!handle->workerThread) {
        TaskPtr t = handle->task;
        disposeDownloadWorker(taskId);
        failDownload(t, kFailStartText);
        notifyDownloadsChanged();
        pumpDownloadQueue();
    }
}

void DownloadManagerService::onWorkerPortReceived(const QString& taskId, quint64 serial, const QVariant& message) {
    auto handle = activeWorkers_.value(taskId);
    if (!handle || handle->serial != serial || !isSendPort(message)) return;
    handle->workerPort = toSendPort(message);
    // Delivers what was asked for while there was no port. A stop takes precedence and makes a new
    // speed pointless, so at most one command goes out.
    if (handle->requestedStop == DownloadStatus::paused) {
        handle->workerPort->send(QStringLiteral("pause"));
    } else if (handle->requestedStop == DownloadStatus::cancelled) {
        handle->workerPort->send(QStringLiteral("cancel"));
    } else if (handle->spawnedSpeedLimit != speedLimit_) {
        // The limit changed while the worker was starting.
        handle->workerPort->send(QStringLiteral("speed:") + QString::number(speedLimit_));
        handle->spawnedSpeedLimit = speedLimit_;
    }
}

// Handles what arrives on the event port. A map is a regular message told apart by its "type", and
// an unknown type is ignored. Messages from a run that has been disposed of or replaced are
// dropped before they touch the task.
void DownloadManagerService::onWorkerEvent(const QString& taskId, quint64 serial, const QVariant& message) {
    auto handle = activeWorkers_.value(taskId);
    TaskPtr task = findTask(taskId);
    if (!handle || handle->serial != serial || !task) return;
    // The lookup above only proves that the task is still listed; the work is done on the object
    // the run was started with.
    task = handle->task;
    // Copied now because disposeDownloadWorker clears the request in the handle, while the code
    // after it still has to know which stop was asked for.
    const std::optional<DownloadStatus> stop = handle->requestedStop;
    const bool resumeAfterStop = handle->resumeAfterStop;

    // Ends a run the user stopped: a cancel deletes the files; a pause stays
    // paused, or goes back into the queue when a resume came meanwhile.
    auto endStopped = [&](qint64 received, bool cancelled) {
        task->receivedBytes = received;
        task->speed = 0;
        // Has to come before enqueueDownload, which does not queue a task that is still in
        // activeWorkers_.
        disposeDownloadWorker(taskId);
        if (cancelled) {
            setDownloadStatus(*task, DownloadStatus::cancelled);
            deleteDownloadFiles(*task);
            notifications_.removeTaskNotification(taskId);
        } else if (resumeAfterStop) {
            setDownloadStatus(*task, DownloadStatus::queued);
            enqueueDownload(task);
        } else {
            setDownloadStatus(*task, DownloadStatus::paused);
        }
        scheduleRegistrySave();
        notifyDownloadsChanged();
        pumpDownloadQueue();
    };

    if (message.typeId() == QMetaType::QVariantMap) {
        const QVariantMap m = message.toMap();
        const QString type = m.value(QStringLiteral("type")).toString();
        if (type == QLatin1String("started")) {
            const qint64 total = numberField(m, QStringLiteral("total"), -1);
            // A total of 0 or less, or none at all, leaves the size known from an earlier run in
            // place.
            if (total > 0) task->totalBytes = total;
            const qint64 segments = numberField(m, QStringLiteral("segments"), 0);
            // The worker's own count replaces the task's, so the next run of this task asks for
            // the same number.
            if (segments > 0) task->segmentCount = int(std::clamp<qint64>(segments, 1, 8));
            const qint64 received = numberField(m, QStringLiteral("received"), 0);
            task->receivedBytes = received;
            resetSpeedSampling(*task, received);
            // A stop on its way keeps the status the user chose.
            if (!stop) setDownloadStatus(*task, DownloadStatus::downloading);
            scheduleRegistrySave();
            notifyDownloadsChanged();
        } else if (type == QLatin1String("progress")) {
            const qint64 received = numberField(m, QStringLiteral("received"), 0);
            const qint64 total = numberField(m, QStringLiteral("total"), task->totalBytes);
            // True for the first progress message when no "started" came before it. Only this
            // change of status needs the ticker refreshed.
            const bool flips = !stop && task->status != DownloadStatus::downloading;
            if (flips) setDownloadStatus(*task, DownloadStatus::downloading);
            updateDownloadProgress(*task, received, total);
            if (flips) refreshProgressTicker();
        } else if (type == QLatin1String("done")) {
            const qint64 received = numberField(m, QStringLiteral("received"), task->receivedBytes);
            // Without a total, the received count stands in for it, so both numbers agree on a
            // finished task.
            const qint64 total = numberField(m, QStringLiteral("total"), received);
            // A cancel wins over a download that finished in the meantime, and its files are
            // deleted. A pause that came too late does not: the task completes.
            if (stop == DownloadStatus::cancelled) {
                endStopped(0, true);
                return;
            }
            task->receivedBytes = received;
            task->totalBytes = total;
            task->speed = 0;
            disposeDownloadWorker(taskId);
            setDownloadStatus(*task, DownloadStatus::completed);
            notifications_.showOrUpdate(*task);
            scheduleRegistrySave();
            notifyDownloadsChanged();
            pumpDownloadQueue();
        } else if (type == QLatin1String("paused")) {
            const qint64 received = numberField(m, QStringLiteral("received"), task->receivedBytes);
            // A cancel can also end in a "paused" message; either the worker's flag or the stop
            // asked for here marks it as one.
            const bool cancelled =
                m.value(QStringLiteral("cancelled")).toBool() || stop == DownloadStatus::cancelled;
            endStopped(received, cancelled);
        } else if (type == QLatin1String("failed")) {
            const qint64 received = numberField(m, QStringLiteral("received"), task->receivedBytes);
            // A failure after a requested stop counts as that stop, so it causes neither a retry
            // nor an error text.
            if (stop) {
                endStopped(stop == DownloadStatus::cancelled ? 0 : received, stop == DownloadStatus::cancelled);
                return;
            }
            task->receivedBytes = received;
            task->speed = 0;
            disposeDownloadWorker(taskId);
            const QVariant err = m.value(QStringLiteral("error"));
            // A missing error becomes the link error text, which holds none of the words that rule
            // out a retry.
            handleDownloadFailure(task, err.isNull() || !err.isValid() ? kLinkErrorText : err.toString());
            notifyDownloadsChanged();
            pumpDownloadQueue();
        }
        return;
    }
    if (message.isNull() || !message.isValid()) return;
    // The error report of a worker that died by an uncaught error.
    if (stop) {
        endStopped(stop == DownloadStatus::cancelled ? 0 : task->receivedBytes, stop == DownloadStatus::cancelled);
        return;
    }
    task->speed = 0;
    disposeDownloadWorker(taskId);
    // This text allows retries as well, so a worker that died gets the same further attempts as a
    // broken link. A task that is no longer active keeps its status.
    if (isActiveDownloadStatus(task->status)) handleDownloadFailure(task, kInternalErrorText);
    notifyDownloadsChanged();
    pumpDownloadQueue();
}

void DownloadManagerService::handleDownloadFailure(const TaskPtr& task, const QString& message) {
    // While a retry waits, the task is shown as connecting but is in neither queue_ nor
    // activeWorkers_, so it takes no slot. The count includes retries only: were kMaxRetries 3,
    // the fourth failure would be final.
    if (isRetryableFailure(message) && task->retryCount < kMaxRetries) {
        task->retryCount += 1;
        setDownloadStatus(*task, DownloadStatus::connecting);
        task->errorMessage.reset();
        // An older timer has to go first; once overwritten in retryTimers_ it could no longer be
        // found and cancelled.
        cancelRetryTimer(task->id);
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        // A coarse timer may fire up to 5 % early; the retry waits the full delay.
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(timings_.retryDelayMs);
        const QString id = task->id;
        connect(timer, &QTimer::timeout, this, [this, id, timer] {
            // Compared first, so a timer that has been replaced does not remove the entry of its
            // successor.
            if (retryTimers_.value(id) == timer) retryTimers_.remove(id);
            timer->deleteLater();
            TaskPtr t = findTask(id);
            // A task that was paused, cancelled or removed during the wait fails this test and is
            // not queued.
            if (t && t->status == DownloadStatus::connecting) {
                enqueueDownload(t);
                notifyDownloadsChanged();
            }
        });
        retryTimers_.insert(id, timer);
        timer->start();
        return;
    }
    failDownload(task, message);
}

// Stores and shows the failure, but leaves notifyDownloadsChanged and the pumping to the caller.
void DownloadManagerService::failDownload(const TaskPtr& task, const QString& message) {
    task->errorMessage = message;
    setDownloadStatus(*task, DownloadStatus::failed);
    scheduleRegistrySave();
    notifications_.showOrUpdate(*task);
}

void DownloadManagerService::cancelRetryTimer(const QString& taskId) {
    // take removes the entry and gives null for an unknown id, so callers need not ask whether a
    // retry is pending.
    if (QTimer* t = retryTimers_.take(taskId)) {
        t->stop();
        t->deleteLater();
    }
}

void DownloadManagerService::disposeDownloadWorker(const QString& taskId) {
    // Taking the entry out first frees the slot and makes later callbacks of this run fail their
    // lookup, while the local pointer keeps the handle alive to the end. A second call for the
    // same id finds nothing.
    auto handle = activeWorkers_.take(taskId);
    if (!handle) return;
    if (handle->eventPort) handle->eventPort->close();
    if (handle->commandPort) handle->commandPort->close();
    if (handle->workerThread) handle->workerThread->kill();
    handle->workerThread.reset();
    handle->eventPort.reset();
    handle->commandPort.reset();
    handle->workerPort.reset();
    handle->requestedStop.reset();
}

void DownloadManagerService::deleteDownloadFiles(const DownloadTask& task, bool includeTarget) {
    // Another task that still holds this file keeps it.
    if (task.savePath.isEmpty() || pathHeldByOther(task, false)) return;
    // With includeTarget false the target file stays and only the side files go: the .kvdl file
    // and .part0 to .part7.
    if (includeTarget) removeLogged(task.savePath, QStringLiteral("DELETE PARTIAL FILE FAILED: "));
    removeLogged(task.savePath + QStringLiteral(".kvdl"), QStringLiteral("DELETE DOWNLOAD META FAILED: "));
    // Goes through all eight names, the upper bound of the segment count, rather than trusting the
    // task's present count, which a worker may have changed.
    for (int i = 0; i < 8; ++i)
        removeLogged(task.savePath + QStringLiteral(".part") + QString::number(i),
                     QStringLiteral("DELETE SEGMENT FILE FAILED: "));
}

// ---- operations -------------------------------------------------------------

void DownloadManagerService::pauseNow(const QString& taskId) {
    TaskPtr task = findTask(taskId);
    if (!task || !isActiveDownloadStatus(task->status)) return;
    // An active task may be waiting for a retry, standing in the queue or running in a worker; all
    // three are undone in turn.
    cancelRetryTimer(taskId);
    queue_.removeAll(taskId);
    // The task shows as paused at once, but its worker keeps its slot until its last message
    // arrives.
    if (auto handle = activeWorkers_.value(taskId)) {
        handle->resumeAfterStop = false;
        if (handle->requestedStop != DownloadStatus::cancelled) {
            handle->requestedStop = DownloadStatus::paused;
            if (handle->workerPort) handle->workerPort->send(QStringLiteral("pause"));
        }
    }
    setDownloadStatus(*task, DownloadStatus::paused);
    pumpDownloadQueue();
    notifyDownloadsChanged();
    notifications_.showOrUpdate(*task);
}

void DownloadManagerService::resumeNow(const QString& taskId) {
    TaskPtr task = findTask(taskId);
    if (!task || (task->status != DownloadStatus::paused && task->status != DownloadStatus::failed)) return;
    auto handle = activeWorkers_.value(taskId);
    // A worker on its way to a cancel cannot be called back, as the files will be deleted when it
    // ends.
    if (handle && handle->requestedStop == DownloadStatus::cancelled) return;
    // Two tasks never write the same file at once.
    if (pathHeldByOther(*task, true)) return;
    cancelRetryTimer(taskId);
    task->errorMessage.reset();
    // A resume by the user grants the full number of retries again.
    task->retryCount = 0;
    setDownloadStatus(*task, DownloadStatus::queued);
    if (handle) {
        // The worker is still stopping: it goes back into the queue once its "paused" arrives.
        handle->resumeAfterStop = true;
    } else {
        enqueueDownload(task);
    }
    scheduleRegistrySave();
    notifyDownloadsChanged();
    notifications_.showOrUpdate(*task);
}

void DownloadManagerService::cancelNow(const QString& taskId) {
    TaskPtr task = findTask(taskId);
    if (!task) return;
    cancelRetryTimer(taskId);
    queue_.removeAll(taskId);
    if (auto handle = activeWorkers_.value(taskId)) {
        // Files must not be deleted while the worker may still write them, so the change of status
        // and the deletion wait for its last message.
        handle->requestedStop = DownloadStatus::cancelled;
        handle->resumeAfterStop = false;
        if (handle->workerPort) handle->workerPort->send(QStringLiteral("cancel"));
    } else {
        // Without a worker both happen here, whatever the status: cancelling a completed task
        // deletes its file too, unless another task holds the path.
        setDownloadStatus(*task, DownloadStatus::cancelled);
        deleteDownloadFiles(*task);
    }
    notifications_.removeTaskNotification(taskId);
    pumpDownloadQueue();
    scheduleRegistrySave();
    notifyDownloadsChanged();
}

// The work is done before the return, so the future is already finished; resumeDownload and
// cancelDownload do the same.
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
    // The ids are collected first because pausing one task pumps the queue and may start another,
    // which is then paused in its turn.
    QStringList ids;
    for (const auto& t : tasks_)
        if (isActiveDownloadStatus(t->status)) ids.append(t->id);
    for (const QString& id : ids) pauseNow(id);
    return QtFuture::makeReadyFuture();
}

QFuture<void> DownloadManagerService::resumeAllDownloads() {
    // Failed tasks are resumed along with paused ones. Those beyond the free slots wait in the
    // queue in list order.
    QStringList ids;
    for (const auto& t : tasks_)
        if (t->status == DownloadStatus::paused || t->status == DownloadStatus::failed) ids.append(t->id);
    for (const QString& id : ids) resumeNow(id);
    return QtFuture::makeReadyFuture();
}

void DownloadManagerService::clearDownloadHistory() {
    std::vector<TaskPtr> removedFailed;
    std::vector<TaskPtr> kept;
    for (const auto& t : tasks_) {
        // A task whose worker is still running stays, because onWorkerEvent drops the worker's
        // last message if the task is not listed.
        if (isHistoryDownloadStatus(t->status) && !activeWorkers_.contains(t->id)) {
            notifications_.removeTaskNotification(t->id);
            if (t->status == DownloadStatus::failed) removedFailed.push_back(t);
        } else {
            kept.push_back(t);
        }
    }
    // Replaced before the deletion below, so removed tasks no longer count as holders of a path.
    // Two failed tasks with the same path would otherwise each keep the other's parts on disk.
    tasks_ = std::move(kept);
    // A failed task's parts and metadata would otherwise stay on disk for good;
    // finished files are the user's and stay.
    for (const auto& t : removedFailed) deleteDownloadFiles(*t, false);
    scheduleRegistrySave();
    notifyDownloadsChanged();
}

void DownloadManagerService::applyDownloadSettings(int maxConcurrent, int segmentsPerDownload,
                                                   qint64 speedLimitBytesPerSecond) {
    // A value out of range leaves the present setting alone: 0 or less for the two counts, below 0
    // for the speed. A speed of 0 is therefore taken over.
    if (maxConcurrent > 0) maxConcurrent_ = maxConcurrent;
    if (speedLimitBytesPerSecond >= 0) {
        speedLimit_ = speedLimitBytesPerSecond;
        broadcastSpeedLimit();
    }
    if (segmentsPerDownload > 0) segmentsPerDownload_ = std::clamp(segmentsPerDownload, 1, 8);
    // A higher maximum starts waiting tasks at once. A lower one stops no worker; it takes effect
    // as running ones end.
    pumpDownloadQueue();
}

void DownloadManagerService::broadcastSpeedLimit() {
    const QString command = QStringLiteral("speed:") + QString::number(speedLimit_);
    for (const auto& h : std::as_const(activeWorkers_)) {
        // A worker without a port keeps its old spawnedSpeedLimit, which later tells
        // onWorkerPortReceived to send the new limit.
        if (!h->workerPort) continue;
        h->workerPort->send(command);
        h->spawnedSpeedLimit = speedLimit_;
    }
}

// Belongs after a change of status or of the workers, since the ticker's state is derived from
// both here.
void DownloadManagerService::notifyDownloadsChanged() {
    Q_EMIT changed();
    refreshProgressTicker();
}

void DownloadManagerService::refreshProgressTicker() {
    bool downloading = false;
    for (const auto& h : std::as_const(activeWorkers_))
        if (h->task->status == DownloadStatus::downloading) downloading = true;
    if (downloading) {
        // Calling start on a running QTimer begins its interval anew, so frequent changes could
        // keep it from firing.
        if (!progressTicker_->isActive()) progressTicker_->start();
    } else {
        progressTicker_->stop();
    }
}

void DownloadManagerService::onProgressTick() {
    if (activeWorkers_.isEmpty()) {
        progressTicker_->stop();
        return;
    }
    // Progress messages change the numbers without emitting changed(); this tick announces them at
    // its own pace, however fast the worker reports.
    Q_EMIT changed();
    for (const auto& t : tasks_)
        if (t->status == DownloadStatus::downloading) notifications_.showOrUpdate(*t);
}

// ---- notification actions ---------------------------------------------------

void DownloadManagerService::registerDownloadActionPort() {
    const QString name = QString::fromLatin1(kDownloadActionPortName);
    // Drops an earlier registration, so that the name can lead to the new port.
    PortRegistry::removePortNameMapping(name);
    if (actionPort_) actionPort_->close();
    actionPort_ = std::make_unique<ReceivePort>();
    PortRegistry::registerPortWithName(actionPort_->sendPort(), name);
    actionPort_->listen(this, [this](const QVariant& m) { onActionPortMessage(m); });
}

void DownloadManagerService::onActionPortMessage(const QVariant& message) {
    if (auto action = downloadActionFromMessage(message))
        handleDownloadNotificationAction(action->actionId, action->taskId);
}

QFuture<void> DownloadManagerService::handleDownloadNotificationAction(const QString& actionId,
                                                                       const std::optional<QString>& taskId) {
    if (taskId && !taskId->isEmpty()) {
        // The action may name a task that is not in the list yet, so the registry is read once
        // more. If the id is still unknown, the operations below do nothing.
        if (!findTask(*taskId)) restoreRegistry();
        if (actionId == QLatin1String(downloadactions::pause)) {
            pauseNow(*taskId);
        } else if (actionId == QLatin1String(downloadactions::resume) ||
                   actionId == QLatin1String(downloadactions::retry)) {
            // Retry needs no path of its own, since resumeNow accepts failed tasks and resets
            // their error and retry count.
            resumeNow(*taskId);
        } else if (actionId == QLatin1String(downloadactions::cancel)) {
            cancelNow(*taskId);
        }
    } else if (actionId == QLatin1String(downloadactions::pause)) {
        // Without a task id only pause acts, and it applies to every active task.
        pauseAllDownloads();
    }
    return QtFuture::makeReadyFuture();
}

QFuture<void> DownloadManagerService::drainPendingDownloadActions() {
    auto& prefs = Preferences::instance();
    const QString key = QString::fromLatin1(kPendingDownloadActionsKey);
    const QString stored = prefs.getString(key).value_or(QString());
    if (stored.isEmpty()) return QtFuture::makeReadyFuture();
    try {
        // Removed before replaying: an action runs at most once.
        if (!prefs.remove(key)) throw std::runtime_error("preference write failed");
        const auto actions = decodePendingDownloadActions(stored);
        // Text that cannot be decoded has been removed already, so the next activation does not
        // meet it again.
        if (!actions) return QtFuture::makeReadyFuture();
        for (const auto& a : *actions) handleDownloadNotificationAction(a.actionId, a.taskId);
    } catch (const std::exception& e) {
        logLine(QStringLiteral("PENDING ACTION DRAIN FAILED: ") + QString::fromUtf8(e.what()));
    }
    return QtFuture::makeReadyFuture();
}

void DownloadManagerService::onAppLifecycleChanged(Qt::ApplicationState state) {
    // Replays the stored actions each time the application becomes active; with nothing stored,
    // the call returns early.
    if (state == Qt::ApplicationActive) drainPendingDownloadActions();
}
