#include "services/download/worker/DownloadWorkerThread.h"

#include <mutex>

namespace {
std::mutex timingsMutex;
DownloadWorkerTimings currentTimings;
}  // namespace

DownloadWorkerTimings downloadWorkerTimings() {
    std::lock_guard lock(timingsMutex);
    return currentTimings;
}

void setDownloadWorkerTimings(const DownloadWorkerTimings& timings) {
    std::lock_guard lock(timingsMutex);
    currentTimings = timings;
}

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
    return {
        {QStringLiteral("taskId"), p.taskId},
        {QStringLiteral("url"), p.url},
        {QStringLiteral("savePath"), p.savePath},
        {QStringLiteral("startBytes"), qlonglong(p.startBytes)},
        {QStringLiteral("bytesPerSecondLimit"), qlonglong(p.bytesPerSecondLimit)},
        {QStringLiteral("segmentCount"), p.segmentCount},
        {QStringLiteral("eventPort"), fromSendPort(p.eventPort)},
        {QStringLiteral("commandPort"), fromSendPort(p.commandPort)},
        {QStringLiteral("headers"), p.headers},
    };
}
