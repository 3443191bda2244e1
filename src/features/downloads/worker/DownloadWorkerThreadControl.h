#pragma once

// What the worker thread facility shares with the thread it runs: the kill
// switch and a way to wake the thread's own loop. Nothing of the download is in here.

#include "features/downloads/worker/DownloadWorkerThread.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace downloads {

struct DownloadWorkerThread::Control {
    std::atomic<bool> killed{false};
    std::atomic<bool> ended{false};
    std::mutex mutex;
    std::condition_variable endedCv;
    std::function<void()> wake;  // guarded by mutex; set by the running worker

    void callWake() {
        std::lock_guard lock(mutex);
        if (wake) wake();
    }
};

// The control block of the worker thread running the caller, or null outside one.
DownloadWorkerThread::Control* currentWorkerControl();
// Makes the calling thread answer to control as well (a thread the worker started
// for its own work; null ends that).
void shareWorkerControl(DownloadWorkerThread::Control* control);
inline bool currentWorkerKilled() {
    auto* c = currentWorkerControl();
    return c && c->killed.load(std::memory_order_relaxed);
}

}  // namespace downloads
