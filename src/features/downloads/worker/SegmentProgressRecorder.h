#pragma once

// Records how far each segment of an in-place plan has reached the disk, on a
// thread of its own: flushing the shared file takes long on a busy disk, and
// the transfer goes on meanwhile. One record at a time.

#include "features/downloads/worker/SegmentFiles.h"

#include <atomic>
#include <thread>
#include <vector>

namespace downloads {

class SegmentProgressRecorder {
public:
    SegmentProgressRecorder(QString savePath, QString url, ProbeResult probe);
    // Waits for the record under way.
    ~SegmentProgressRecorder();
    SegmentProgressRecorder(const SegmentProgressRecorder&) = delete;
    SegmentProgressRecorder& operator=(const SegmentProgressRecorder&) = delete;

    // Starts recording these counts beside the caller; false (nothing started)
    // while the previous record is still under way.
    bool recordBeside(std::vector<DownloadSegment> segments);
    // Waits for the record under way, then records these counts here.
    bool recordNow(const std::vector<DownloadSegment>& segments);
    // Waits for the record under way.
    void wait();

private:
    const QString savePath_;
    const QString url_;
    const ProbeResult probe_;
    std::atomic<bool> busy_{false};
    std::thread thread_;
};

}  // namespace downloads
