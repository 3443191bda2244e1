/*
 * Keeps the process-wide settings of the download workers and builds the headers and the spawn
 * message a download starts with. One mutex guards all three settings. The getters return copies,
 * so a caller works on a snapshot that a later setter does not change, and a struct is never seen
 * half replaced.
 */
#include "features/downloads/worker/DownloadWorkerThread.h"
#include "features/downloads/worker/WorkerProtocol.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace downloads {

namespace {
std::mutex timingsMutex;
DownloadWorkerTimings currentTimings;
DownloadDiskReserve currentReserve;
// Two: the worker's thread and one more reach about twice one core's TLS
// throughput; a one-core machine gains nothing from a second.
int currentReceiveThreads = std::thread::hardware_concurrency() > 1 ? 2 : 1;
}  // namespace

int downloadReceiveThreads() {
    std::lock_guard lock(timingsMutex);
    return currentReceiveThreads;
}

void setDownloadReceiveThreads(int threads) {
    std::lock_guard lock(timingsMutex);
    // A count below 1 is raised to 1: 0 or -3 is stored as 1, 4 stays 4.
    currentReceiveThreads = std::max(1, threads);
}

DownloadDiskReserve downloadDiskReserve() {
    std::lock_guard lock(timingsMutex);
    // The copy includes the `readSpace` function, so the caller runs it after the lock is
    // released.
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

// "identity" asks the server for an uncompressed body, so that byte counts and resume offsets
// refer to the file's own bytes.
QVariantMap defaultDownloadHeaders() {
    return {
        {QStringLiteral("User-Agent"),
         QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                        "Chrome/114.0.0.0 Safari/537.36")},
        {QStringLiteral("Accept-Encoding"), QStringLiteral("identity")},
        {QStringLiteral("Connection"), QStringLiteral("keep-alive")},
    };
}

QVariantMap makeWorkerSpawnMessage(const WorkerSpawnParams& p) {
    // The ports travel as values inside the map, wrapped by fromSendPort.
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

}  // namespace downloads
