#pragma once

// The download worker: one thread per running download (a segmented one receives
// on a second thread of its own beside it), sharing no memory with the main thread.
// A thread that finished a download takes the next one that is spawned within
// `idleThreadMs`, and ends when none comes. The manager spawns it with a spawn
// message (a map) that holds two send ports:
//   - `commandPort`: the worker's first and only message there is the send side
//     of its own command port (a SendPort, not a map). The manager then sends
//     the texts "pause", "cancel" and "speed:N" (bytes per second, 0 = none) to it.
//   - `eventPort`: event maps with `type` "started" {received, total, resumed,
//     segments}, "progress" {received, total} every 400 ms, and exactly one final
//     "paused" {received, total, cancelled}, "done" {received, total, segments} or
//     "failed" {received, total, error}. Sizes are qlonglong, a total of -1 is unknown.
// An error that escapes the worker arrives on the error port given to spawn
// (the manager passes the event port) as a QVariantList {error text, stack text}:
// a message that is not a map. The manager kills the thread at once when the
// final event has arrived.

#include "features/downloads/ports/MessagePort.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace downloads {

// Timing constants of the worker. Tests shorten them; every spawn copies the
// values in force at that moment into the new thread.
struct DownloadWorkerTimings {
    int progressIntervalMs = 400;
    int watchdogIntervalMs = 5000;
    int stallTimeoutMs = 45000;  // no data for longer than this: stalled
    int segmentRetryDelayMs = 2000;
    int connectTimeoutMs = 25000;
    // How often a segmented transfer records the bytes of each segment that reached the disk.
    int progressRecordIntervalMs = 5000;
    // How long a thread that finished a download waits for the next before it ends.
    int idleThreadMs = 3000;
};
DownloadWorkerTimings downloadWorkerTimings();
void setDownloadWorkerTimings(const DownloadWorkerTimings& timings);

// The size and free space of a volume, in bytes.
struct VolumeSpace {
    qint64 totalBytes = 0;
    qint64 freeBytes = 0;
};

// The free space a download leaves on its volume: the smaller of capBytes and
// percentOfVolume of the volume's size, so that a small volume still takes a
// small file. A transfer of known length starts only when the free space holds
// its remaining bytes plus the reserve; every transfer checks again as it grows.
// Tests shrink or raise it, and may read the space of their own volume.
struct DownloadDiskReserve {
    qint64 capBytes = 256LL * 1024 * 1024;
    int percentOfVolume = 2;
    // The space of the volume holding a folder; none when unknown (nothing is refused then). Null: statvfs.
    std::function<std::optional<VolumeSpace>(const std::string& folder)> readSpace;
};
DownloadDiskReserve downloadDiskReserve();
void setDownloadDiskReserve(const DownloadDiskReserve& reserve);

// How many threads receive the segments of one download, the worker's own among
// them: over TLS one core decrypts less than several segments bring in. Taken
// at each spawn; at least 1 (1: every segment on the worker's thread).
int downloadReceiveThreads();
void setDownloadReceiveThreads(int threads);

// "User-Agent", "Accept-Encoding": "identity", "Connection": "keep-alive".
QVariantMap defaultDownloadHeaders();

struct WorkerSpawnParams {
    QString taskId;
    QString url;
    QString savePath;
    qint64 startBytes = 0;  // resume offset: bytes of the target on disk, at most receivedBytes
    qint64 bytesPerSecondLimit = 0;  // 0 = none
    int segmentCount = 1;  // 1..8
    SendPort eventPort;
    SendPort commandPort;
    QVariantMap headers = defaultDownloadHeaders();
};
// The spawn message: taskId, url, savePath, startBytes, bytesPerSecondLimit,
// segmentCount, eventPort, commandPort, headers.
QVariantMap makeWorkerSpawnMessage(const WorkerSpawnParams& params);

// Runs one download to its end in the calling thread. Throws what escapes the
// run (a malformed spawn message, an internal error) after closing its command port.
void downloadWorkerEntry(const QVariantMap& message);

// One download running on a worker thread. The manager keeps one per running task.
class DownloadWorkerThread {
public:
    // Runs downloadWorkerEntry(a deep copy of message) on a waiting worker thread or a new one; an error
    // escaping it is sent to errorPort as {error, stack}. Null when the thread
    // cannot be started (the reason in *error).
    static std::unique_ptr<DownloadWorkerThread> spawn(const QVariantMap& message, const SendPort& errorPort,
                                                       QString* error = nullptr);
    ~DownloadWorkerThread();  // kills the download
    DownloadWorkerThread(const DownloadWorkerThread&) = delete;
    DownloadWorkerThread& operator=(const DownloadWorkerThread&) = delete;

    // Ends the download at once: it sends nothing more and stops at its next step
    // (files stay as they are; the thread goes on to wait for the next). Returns without waiting.
    void kill();
    bool hasEnded() const;
    // Waits up to ms for the download's run to end (tests, benchmarks).
    bool waitEnded(int ms) const;

    struct Control;

private:
    explicit DownloadWorkerThread(std::shared_ptr<Control> control);
    std::shared_ptr<Control> control_;
};

// Waits for every worker thread of the process that was killed or has ended to
// finish (at exit, and in tests that count threads). Answers whether all did within ms.
bool joinFinishedDownloadWorkers(int ms);

// Threads the download workers have started so far in this process, and those running now (busy or waiting).
struct DownloadWorkerPoolStats {
    int started = 0;
    int alive = 0;
};
DownloadWorkerPoolStats downloadWorkerPoolStats();

// Closes the connections that finished workers left open for the next download
// from the same server (a server stopping now need not wait for them to time out).
void closeIdleDownloadConnections();

}  // namespace downloads
