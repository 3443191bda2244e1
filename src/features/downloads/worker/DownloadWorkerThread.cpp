#include "features/downloads/worker/DownloadWorkerThread.h"

#include "features/downloads/worker/CurlLibrary.h"
#include "features/downloads/worker/DownloadWorkerThreadControl.h"
#include "features/downloads/worker/HttpTransfer.h"
#include "features/downloads/worker/WorkerProtocol.h"

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace downloads {

namespace {

thread_local DownloadWorkerThread::Control* tlsControl = nullptr;

// The threads that run downloads. A thread that has finished one download waits
// a while for the next before it ends: a queue of small files then costs no
// thread start and end per file. At exit the running downloads are killed and
// every thread is joined.
class WorkerPool {
public:
    struct Job {
        std::shared_ptr<DownloadWorkerThread::Control> control;
        QVariantMap message;
        SendPort errorPort;
    };

    ~WorkerPool() {
        std::list<std::thread> all;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            for (auto& control : jobs_) {
                control->killed = true;
                control->callWake();
            }
            for (auto& [id, thread] : threads_) all.push_back(std::move(thread));
            threads_.clear();
            for (auto& thread : exited_) all.push_back(std::move(thread));
            exited_.clear();
        }
        waiting_.notify_all();
        for (auto& t : all)
            if (t.joinable()) t.join();
    }

    // Hands the job to a waiting thread, or to a new one; throws std::system_error when none can be started.
    void submit(Job job) {
        reap();
        std::lock_guard lock(mutex_);
        jobs_.remove_if([](const auto& c) { return c->ended.load(); });
        jobs_.push_back(job.control);
        queue_.push_back(std::move(job));
        if (idle_ >= int(queue_.size())) {
            waiting_.notify_one();
            return;
        }
        std::thread t([this] { serve(); });
        const auto id = t.get_id();
        threads_.emplace(id, std::move(t));
        ++started_;
    }

    bool joinFinished(int ms) {
        QElapsedTimer t;
        t.start();
        for (;;) {
            reap();
            bool anyKilledRunning = false;
            {
                std::lock_guard lock(mutex_);
                for (auto& c : jobs_)
                    if (c->killed && !c->ended) anyKilledRunning = true;
            }
            if (!anyKilledRunning) return true;
            if (t.elapsed() > ms) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    DownloadWorkerPoolStats stats() {
        reap();
        std::lock_guard lock(mutex_);
        return {started_, int(threads_.size())};
    }

private:
    void serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (queue_.empty()) {
                const auto linger = std::chrono::milliseconds(std::max(0, downloadWorkerTimings().idleThreadMs));
                ++idle_;
                waiting_.wait_for(lock, linger, [this] { return stopping_ || !queue_.empty(); });
                --idle_;
                if (queue_.empty() || stopping_) break;
            }
            Job job = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            runJob(job);
            lock.lock();
            // Told under the pool's lock: whoever sees this job end and submits the next finds this thread
            // waiting (or about to look at the queue), never busy, and so starts no thread of its own.
            {
                std::lock_guard endedLock(job.control->mutex);
                job.control->wake = nullptr;
                job.control->ended = true;
            }
            job.control->endedCv.notify_all();
        }
        // Joined by the next caller that looks, or at exit.
        const auto self = threads_.find(std::this_thread::get_id());
        if (self != threads_.end()) {
            exited_.push_back(std::move(self->second));
            threads_.erase(self);
        }
    }

    static void runJob(Job& job) {
        auto& control = job.control;
        tlsControl = control.get();
        QString failure;
        try {
            // The first worker opens the transfer library, off the thread that spawns it.
            if (!loadCurlLibrary()) throw std::runtime_error("the transfer library could not be loaded");
            if (!control->killed) downloadWorkerEntry(job.message);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
            if (failure.isEmpty()) failure = QStringLiteral("unknown error");
        } catch (...) {
            failure = QStringLiteral("unknown error");
        }
        if (!failure.isNull() && !control->killed)
            job.errorPort.send(toMessage(WorkerCrashed{failure, QStringLiteral("(no stack)")}));
        tlsControl = nullptr;
        // Nothing of the download stays with the thread for the next one.
        job.message.clear();
        job.errorPort = SendPort();
    }

    void reap() {
        std::list<std::thread> done;
        {
            std::lock_guard lock(mutex_);
            done.swap(exited_);
        }
        for (auto& t : done)
            if (t.joinable()) t.join();
    }

    std::mutex mutex_;
    std::condition_variable waiting_;
    std::deque<Job> queue_;
    std::list<std::shared_ptr<DownloadWorkerThread::Control>> jobs_;  // submitted, not seen ended yet
    std::map<std::thread::id, std::thread> threads_;
    std::list<std::thread> exited_;
    int idle_ = 0;
    int started_ = 0;
    bool stopping_ = false;
};

WorkerPool& workerPool() {
    static WorkerPool pool;
    return pool;
}

}  // namespace

DownloadWorkerThread::Control* currentWorkerControl() { return tlsControl; }

void shareWorkerControl(DownloadWorkerThread::Control* control) { tlsControl = control; }

DownloadWorkerThread::DownloadWorkerThread(std::shared_ptr<Control> control) : control_(std::move(control)) {}

DownloadWorkerThread::~DownloadWorkerThread() { kill(); }

std::unique_ptr<DownloadWorkerThread> DownloadWorkerThread::spawn(const QVariantMap& message, const SendPort& errorPort,
                                                                  QString* error) {
    WorkerPool& pool = workerPool();  // built before any thread starts
    auto control = std::make_shared<Control>();
    try {
        pool.submit({control, copyPortMessage(message).toMap(), errorPort});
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

bool joinFinishedDownloadWorkers(int ms) { return workerPool().joinFinished(ms); }

DownloadWorkerPoolStats downloadWorkerPoolStats() { return workerPool().stats(); }

void closeIdleDownloadConnections() { closeIdleTransferConnections(); }

}  // namespace downloads
