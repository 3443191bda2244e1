/*
 * Runs recordInPlaceProgress on at most one background thread, with busy_ showing whether it still
 * works and wait() joining it before the next record or the destruction.
 */
#include "features/downloads/worker/SegmentProgressRecorder.h"

#include <system_error>
#include <utility>

namespace downloads {

SegmentProgressRecorder::SegmentProgressRecorder(QString savePath, QString url, ProbeResult probe)
    : savePath_(std::move(savePath)), url_(std::move(url)), probe_(std::move(probe)) {}

SegmentProgressRecorder::~SegmentProgressRecorder() { wait(); }

bool SegmentProgressRecorder::recordBeside(std::vector<DownloadSegment> segments) {
    if (busy_.load(std::memory_order_acquire)) return false;
    // A finished record leaves thread_ joinable, and it must be joined before a new thread is
    // assigned to it.
    wait();
    busy_.store(true, std::memory_order_release);
    try {
        thread_ = std::thread([this, segments = std::move(segments)] {
            // The result is dropped here; only recordNow tells its caller whether the record was
            // written.
            recordInPlaceProgress(savePath_, url_, probe_, segments);
            busy_.store(false, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the next record, or the last one, catches up.
        busy_.store(false, std::memory_order_release);
        return false;
    }
    return true;
}

bool SegmentProgressRecorder::recordNow(const std::vector<DownloadSegment>& segments) {
    wait();
    return recordInPlaceProgress(savePath_, url_, probe_, segments);
}

void SegmentProgressRecorder::wait() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace downloads
