#include "features/downloads/worker/DownloadWorkerThread.h"

#include "features/downloads/worker/CurlLibrary.h"
#include "features/downloads/worker/DownloadWorkerThreadControl.h"
#include "features/downloads/worker/HttpTransfer.h"
#include "features/downloads/worker/WorkerProtocol.h"

#include <QElapsedTimer>

#include <chrono>
#include <list>
#include <stdexcept>
#include <thread>

namespace {

thread_local DownloadWorkerThread::Control* tlsControl = nullptr;

struct ThreadEntry {
    std::thread thread;
    std::shared_ptr<DownloadWorkerThread::Control> control;
};

// Every worker thread of the process. Killed and ended threads are joined
// lazily; at exit the remaining ones are killed and joined.
class WorkerThreads {
public:
    ~WorkerThreads() {
        std::list<ThreadEntry> all;
        {
            std::lock_guard lock(mutex_);
            all.swap(threads_);
        }
        for (auto& e : all) {
            e.control->killed = true;
            e.control->callWake();
        }
        for (auto& e : all)
            if (e.thread.joinable()) e.thread.join();
    }

    void add(ThreadEntry e) {
        reap();
        std::lock_guard lock(mutex_);
        threads_.push_back(std::move(e));
    }

    // Joins the threads that have ended.
    void reap() {
        std::list<ThreadEntry> done;
        {
            std::lock_guard lock(mutex_);
            for (auto it = threads_.begin(); it != threads_.end();) {
                if (it->control->ended) {
                    done.splice(done.end(), threads_, it++);
                } else {
                    ++it;
                }
            }
        }
        for (auto& e : done)
            if (e.thread.joinable()) e.thread.join();
    }

    bool joinFinished(int ms) {
        QElapsedTimer t;
        t.start();
        for (;;) {
            reap();
            bool anyKilledRunning = false;
            {
                std::lock_guard lock(mutex_);
                for (auto& e : threads_)
                    if (e.control->killed && !e.control->ended) anyKilledRunning = true;
            }
            if (!anyKilledRunning) return true;
            if (t.elapsed() > ms) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

private:
    std::mutex mutex_;
    std::list<ThreadEntry> threads_;
};

WorkerThreads& workerThreads() {
    static WorkerThreads w;
    return w;
}

}  // namespace

DownloadWorkerThread::Control* currentWorkerControl() { return tlsControl; }

void shareWorkerControl(DownloadWorkerThread::Control* control) { tlsControl = control; }

DownloadWorkerThread::DownloadWorkerThread(std::shared_ptr<Control> control) : control_(std::move(control)) {}

DownloadWorkerThread::~DownloadWorkerThread() { kill(); }

std::unique_ptr<DownloadWorkerThread> DownloadWorkerThread::spawn(const QVariantMap& message, const SendPort& errorPort,
                                                                  QString* error) {
    WorkerThreads& registry = workerThreads();  // built before any thread starts

    auto control = std::make_shared<Control>();
    const QVariantMap copy = copyPortMessage(message).toMap();
    try {
        std::thread t([control, copy, errorPort] {
            tlsControl = control.get();
            QString failure;
            try {
                // The first worker opens the transfer library, off the thread that spawns it.
                if (!loadCurlLibrary()) throw std::runtime_error("the transfer library could not be loaded");
                downloadWorkerEntry(copy);
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
                if (failure.isEmpty()) failure = QStringLiteral("unknown error");
            } catch (...) {
                failure = QStringLiteral("unknown error");
            }
            if (!failure.isNull() && !control->killed)
                errorPort.send(toMessage(WorkerCrashed{failure, QStringLiteral("(no stack)")}));
            tlsControl = nullptr;
            {
                std::lock_guard lock(control->mutex);
                control->wake = nullptr;
                control->ended = true;
            }
            control->endedCv.notify_all();
        });
        registry.add(ThreadEntry{std::move(t), control});
    } catch (const std::exception& e) {
        if (error) *error = QString::fromUtf8(e.what());
        return nullptr;
    }
    return std::unique_ptr<DownloadWorkerThread>(new DownloadWorkerThread(control));
}

void DownloadWorkerThread::kill() {
    if (!control_) return;
    control_->killed = true;
    control_->callWake();
}

bool DownloadWorkerThread::hasEnded() const { return control_ && control_->ended; }

bool DownloadWorkerThread::waitEnded(int ms) const {
    if (!control_) return true;
    std::unique_lock lock(control_->mutex);
    return control_->endedCv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return control_->ended.load(); });
}

bool joinFinishedDownloadWorkers(int ms) { return workerThreads().joinFinished(ms); }

void closeIdleDownloadConnections() { closeIdleTransferConnections(); }
