#include "features/downloads/worker/DownloadWorker.h"

#include "features/downloads/worker/DownloadWorkerThreadControl.h"

#include <algorithm>

namespace downloads {

// A lane runs the transfers of the segments given to it: libcurl receives and
// decrypts their bytes on the lane's thread and calls pumpChunk there. What the
// lane touches of the worker is safe from two threads: the stop flag, the
// limiter, the activity time, the segments' progress counters and the writer.
// Everything else about a request happens on the worker's thread, before it is
// handed to the lane and after the lane has handed it back.

void DownloadWorker::startReceiveLanes(int extra) {
    const std::string origin = transferOrigin(url_.toStdString());
    while (int(lanes_.size()) < extra) lanes_.push_back(std::make_unique<ReceiveLane>(origin));
    auto* control = currentWorkerControl();
    for (int i = 0; i < extra; ++i) {
        ReceiveLane& lane = *lanes_[size_t(i)];
        if (lane.thread.joinable()) continue;
        lane.halting = false;
        lane.thread = std::thread([this, &lane, control] { runReceiveLane(lane, control); });
    }
}

void DownloadWorker::haltReceiveLanes() {
    for (auto& lane : lanes_) {
        if (!lane->thread.joinable()) continue;
        lane->halting = true;
        lane->loop.wakeup();
        lane->thread.join();
        // What the lane still held is the worker thread's alone now.
        lane->starting.clear();
        lane->running.clear();
    }
    std::lock_guard lock(laneEndedMutex_);
    laneEnded_.clear();
}

void DownloadWorker::wakeReceiveLanes() {
    for (auto& lane : lanes_) lane->loop.wakeup();
}

void DownloadWorker::runReceiveLane(ReceiveLane& lane, DownloadWorkerThread::Control* control) {
    // A kill stops this lane's transfers as it stops the worker's own.
    shareWorkerControl(control);
    lane.loop.setEndedHandler([this, &lane](HttpTransfer& t) {
        const auto it =
            std::find_if(lane.running.begin(), lane.running.end(), [&t](Request* r) { return r->http.get() == &t; });
        if (it == lane.running.end()) return;
        Request* r = *it;
        lane.running.erase(it);
        {
            std::lock_guard lock(laneEndedMutex_);
            laneEnded_.push_back(r);
        }
        loop_.wakeup();
    });
    while (!lane.halting) {
        {
            std::lock_guard lock(lane.mutex);
            for (Request* r : lane.starting) {
                lane.running.push_back(r);
                lane.loop.start(*r->http);
            }
            lane.starting.clear();
        }
        if (stopRequested_)
            for (Request* r : lane.running) lane.loop.cancel(*r->http);
        auto waitUntil = Clock::now() + std::chrono::milliseconds(100);
        for (Request* r : lane.running) resumeIfGranted(*r, lane.loop, waitUntil);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(waitUntil - Clock::now()).count();
        lane.loop.poll(int(std::max<qint64>(0, ms)));
        lane.loop.perform();
    }
    lane.loop.setEndedHandler(nullptr);
    shareWorkerControl(nullptr);
}

void DownloadWorker::takeBackLaneRequests() {
    std::vector<Request*> ended;
    {
        std::lock_guard lock(laneEndedMutex_);
        ended.swap(laneEnded_);
    }
    for (Request* r : ended) {
        r->lane = nullptr;
        if (r->http->onFinished) r->http->onFinished(*r->http);
    }
}

}  // namespace downloads
