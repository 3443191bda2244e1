/*
 * Holds the process-wide timing and disk-reserve settings for download workers, and builds the
 * default request headers and the message that starts a worker. Settings go in and out as whole
 * copies under a lock, so a reader never sees a half-written struct, and a copy already taken
 * doesn't follow later changes.
 */
#include "services/download/worker/DownloadWorkerThread.h"
#include "services/download/worker/WorkerProtocol.h"

#include <mutex>

namespace {
// Guards currentReserve as well as currentTimings.
std::mutex timingsMutex;
DownloadWorkerTimings currentTimings;
DownloadDiskReserve currentReserve;
}  // namespace

DownloadDiskReserve downloadDiskReserve() {
    std::lock_guard lock(timingsMutex);
    return currentReserve;
}

void setDownloadDiskReserve(const DownloadDiskReserve& reserve) {
    std::lock_guard lock(timingsMutex);
    currentReserve = reserve;
}

DownloadWorkerTimings downloadWorkerTimings() {
    std::lock_guard lock(timingsMutex);
    return currentTimings;
}

void setDownloadWorkerTimings(const DownloadWorkerTimings& timings) {
    std::lock_guard lock(timingsMutex);
    currentTimings = timings;
}

// `identity` asks the server not to compress the body, so received byte counts match the file's
// own bytes.
QVariantMap defaultDownloadHeaders() {
    return {
        {QStringLiteral("User-Agent"),
         QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                        "Chrome/114.0.0.0 Safari/537.36")},
        {QStringLiteral("Accept-Encoding"), QStringLiteral("identity")},
        {QStringLiteral("Connection"), QStringLiteral("keep-alive")},
    };
}

// Byte counts are cast to qlonglong, a 64-bit type QVariant stores directly.
QVariantMap makeWorkerSpawnMessage(const WorkerSpawnParams& p) {
    return {
        {workerkeys::taskId, p.taskId},
        {workerkeys::url, p.url},
        {workerkeys::savePath, p.savePath},
        {workerkeys::startBytes, qlonglong(p.startBytes)},
        {workerkeys::bytesPerSecondLimit, qlonglong(p.bytesPerSecondLimit)},
        {workerkeys::segmentCount, p.segmentCount},
        {workerkeys::eventPort, fromSendPort(p.eventPort)},
        {workerkeys::commandPort, fromSendPort(p.commandPort)},
        {workerkeys::headers, p.headers},
    };
}
