#pragma once

// Inside of one worker thread: the state of a run and its steps. Everything
// here runs on the worker's own thread and loop (no Qt event loop), except two
// parts of a segmented transfer: some segments receive on receive lanes, threads
// with a transfer loop of their own, and where there is no lane the writes of
// full blocks run on the worker's BlockWriter thread. A lane's requests run their libcurl callbacks
// (pumpChunk, a segment's answer check) there; it hands each ended request back
// to the worker's thread, which alone decides what follows.

#include "features/downloads/worker/BackgroundFsync.h"
#include "features/downloads/worker/BlockWriter.h"
#include "features/downloads/worker/DownloadErrors.h"
#include "features/downloads/worker/DownloadWorkerThread.h"
#include "features/downloads/worker/HttpTransfer.h"
#include "features/downloads/worker/SegmentFiles.h"
#include "features/downloads/worker/SpeedLimiter.h"
#include "features/downloads/worker/WorkerProtocol.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace downloads {

enum class PumpOutcome { stopped, completed };

// Thrown inside a killed worker to unwind it without sending anything.
struct WorkerKilled {};

// Thrown when an answer shows that the file on the server is another one than
// the probe saw: the run starts again from the probe, never stitching versions.
struct ServerFileChanged {};

// A header number: only digits, at most 18 of them (no sign, no spaces); nothing otherwise.
std::optional<qint64> parseDecimalDigits(const std::string& s);

// One look at the volume holding path: whether its free space is less than the reserve
// plus the bytes still to come, which `pending` gives knowing the reserve (-1 when the
// volume cannot be read: then nothing is refused).
bool checkDiskSpace(const QString& path, const DownloadDiskReserve& reserve,
                    const std::function<qint64(qint64 reserveBytes)>& pending);
bool belowDiskReserve(const QString& path, const DownloadDiskReserve& reserve, qint64 pending = 0);
// The bytes a body may bring between two looks at the volume: at least two looks per
// reserve, so that what arrives meanwhile never eats into it.
qint64 diskCheckInterval(qint64 reserveBytes);

class DownloadWorker {
public:
    using Clock = std::chrono::steady_clock;

    // Reads the spawn message; throws std::invalid_argument when a required key is missing.
    explicit DownloadWorker(const QVariantMap& message);
    ~DownloadWorker();

    // The whole run: hands out the command port, runs the download, closes the port.
    void run();

private:
    struct ReceiveLane;

    // A request in flight with what its body is copied into.
    struct Request {
        Request() = default;
        Request(const Request&) = delete;
        Request& operator=(const Request&) = delete;
        // Leaves the worker's list and the loop, also when a kill unwinds the run.
        ~Request() {
            if (onDestroy) onDestroy(this);
        }
        std::function<void(Request*)> onDestroy;
        std::unique_ptr<HttpTransfer> http;
        // The lane it runs on until the worker's thread has taken it back; null: the worker's own loop.
        ReceiveLane* lane = nullptr;
        int fd = -1;
        qint64 budget = -1;  // bytes still wanted; -1 without a budget
        bool failOnExcess = false;  // more bytes than the budget is an error, not the end
        std::function<void(qint64)> onChunk;
        bool stopped = false;  // the pump saw a stop
        bool budgetDone = false;
        bool excess = false;
        int writeErrno = 0;  // a failed write of the file
        // Body bytes taken but not yet written: libcurl hands the body on in
        // 16 KiB pieces, and one write per piece costs more than the copy.
        std::vector<char> pending;
        size_t pendingLimit = 0;  // 0: every piece is written at once
        // Full blocks go to the worker's writer thread instead of being written
        // here: several segments on one receive thread arrive faster than one core
        // can also write them.
        bool writeBehind = false;
        BlockWriter::Target written;  // the blocks with the writer
        // Body bytes written into the file here (the writer counts its own); read from any thread.
        std::atomic<qint64> writtenHere{0};
        qint64 bytesWritten() const { return writtenHere.load(std::memory_order_acquire) + written.written(); }
        qint64 credit = 0;  // bytes the limiter already granted
        qint64 pendingNeed = 0;  // bytes waited for while throttled
        std::atomic<bool> throttled{false};  // read by the stall watchdog on the worker's thread
        // Writes the plan file of a fresh single stream; run before the first bytes
        // reach the file unless they are the whole body (a finished file needs no plan).
        std::function<void()> writePlan;
        // The body starts at the file's first byte: an HTML document there is an error page.
        bool sniffDocument = false;
        bool document = false;  // the body (or its type) is an HTML page
        // Bytes already on disk that the body repeats first: they are compared, never written.
        std::string overlap;
        size_t overlapChecked = 0;
        bool overlapMismatch = false;
        // Bytes since the volume's free space was last checked; -1: not checked yet.
        qint64 sinceSpaceCheck = -1;
        qint64 spaceCheckEvery = diskCheckInterval(-1);
        // The file whose blocks were reserved for the whole download; empty: none.
        QString reservedPath;
    };

    // Protocol.
    void onWorkerCommand(const WorkerCommand& command);
    void sendWorkerEvent(const WorkerEvent& event);
    void sendFinalEvent(const WorkerEvent& event);
    void requestWorkerStop(bool cancel);

    // Steps.
    void runDownload();
    void runOnce();
    // Forgets a run that ended because the server's file changed, and its files.
    void resetForRestart();
    // The file's facts; on a fresh start a small file's whole answer, which then is the run.
    ProbeResult probeDownload();
    void downloadSingleStream(const ProbeResult& probe);
    // Opens the target for a stream's answer from offset on (the plan first where one is owed); false: not taken.
    bool openStreamTarget(Request& r, const ProbeResult& probe, qint64 offset, const std::string& overlap,
                          bool planBeforeFirstWrite);
    // The final event of a stream whose request has ended; throws its error.
    void concludeStream(Request& r);
    // Where the stream goes on after an answer that carried its whole range (answerEnd
    // its last byte) but ended before the file; none when it did not.
    std::optional<qint64> nextPieceOffset(const Request& r, std::optional<qint64> answerEnd) const;
    // Without validators a resume compares the file's first bytes (those of `file` up to
    // `held`, at most kResumeOverlapBytes) with the server's by one small range; throws
    // ServerFileChanged when they differ.
    void checkFirstWindow(const QString& file, qint64 held);
    // The file a single stream writes until it is whole, then renamed to the target.
    QString streamPath() const { return inPlacePathFor(savePath_); }
    // Gives the whole stream the target's name; throws when it cannot.
    void finishStreamFile();
    // Takes the probe's answer as the file's first `length` bytes: the one stream's
    // target, or the first part of a new plan; false: only its facts are read.
    bool takeFirstBytes(Request& r, const ProbeResult& probe, qint64 length);
    bool segmentedFor(const ProbeResult& probe) const;
    void downloadSegmented(const ProbeResult& probe);
    class SegmentedDownload;
    std::vector<DownloadSegment> planSegments(const ProbeResult& probe);
    void reportWorkerPaused(qint64 received);
    qint64 bytesOnDisk() const;

    // Requests and the pump.
    std::unique_ptr<Request> newRequest(const std::vector<std::string>& extraHeaders);
    void startRequest(Request& r);
    void releaseRequest(Request& r);
    // Checks what a body must show before its bytes are taken (an HTML start, the overlap), then pumps.
    size_t pumpChunk(Request& r, const char* data, size_t len);
    size_t pumpIntoFile(Request& r, const char* data, size_t len);
    // The outcome of a finished request whose body went through the pump; throws its error.
    PumpOutcome pumpOutcome(Request& r);
    DownloadError transferError(const Request& r) const;
    // Writes the bytes held here; false (and writeErrno) when that fails.
    bool writeHeldBytes(Request& r);
    // The same, or under writeBehind hands them to the writer as one block.
    bool passOnHeldBytes(Request& r);
    // Writes bytes into the request's file, the plan first where one is still owed.
    bool writeToFile(Request& r, const char* data, size_t len, bool completesBody);
    // Waits for the request's blocks, writes the rest held (writeErrno when a write
    // failed), then closes the request's file.
    void closeRequestFile(Request& r);

    // Timers and the loop.
    void startProgressReports(std::function<qint64()> received);
    void startStallWatchdog();
    void stopWorkerTimers();
    void markActivity() { lastDataAt_.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed); }
    // Lets a throttled request go on once the limiter grants its bytes; else moves
    // waitUntil to the next try.
    void resumeIfGranted(Request& r, TransferLoop& loop, Clock::time_point& waitUntil);
    void after(int ms, std::function<void()> fn);
    // One turn: commands, timers, throttled requests, network (waits up to maxWaitMs).
    void turn(int maxWaitMs = 100);
    void runUntil(const std::function<bool()>& done);
    void drainCommands();

    // Receive lanes (DownloadReceiveLanes.cpp).
    struct ReceiveLane {
        explicit ReceiveLane(const std::string& origin) : loop(origin) {}
        TransferLoop loop;
        std::thread thread;
        std::atomic<bool> halting{false};
        std::mutex mutex;
        std::vector<Request*> starting;  // handed over, not yet in the loop; guarded by mutex
        std::list<Request*> running;  // the lane's thread only
    };
    // Makes sure `extra` lanes have a running thread.
    void startReceiveLanes(int extra);
    // Ends the lanes' threads; their loops stay until the worker goes, so that a
    // request still on one can leave it from this thread.
    void haltReceiveLanes();
    void runReceiveLane(ReceiveLane& lane, DownloadWorkerThread::Control* control);
    // On the worker's thread: runs onFinished of the requests the lanes have ended.
    void takeBackLaneRequests();
    void wakeReceiveLanes();

    // From the spawn message.
    SendPort eventPort_;
    SendPort commandPortOfManager_;
    QString url_;
    QString savePath_;
    // The target names a film: an empty answer or a service's error text is no file.
    bool mediaExpected_ = false;
    std::vector<std::string> headerLines_;
    int segmentCount_ = 1;
    qint64 startBytes_ = 0;
    DownloadWorkerTimings timings_;

    SpeedLimiter limiter_;
    TransferLoop loop_;
    int receiveThreads_ = 1;
    // Before the requests (and the writer they wait for): a request leaves its lane's loop when it goes.
    std::vector<std::unique_ptr<ReceiveLane>> lanes_;
    std::mutex laneEndedMutex_;
    std::vector<Request*> laneEnded_;  // ended on a lane, for the worker's thread to take back
    // Before everything that holds requests: a request waits for its blocks when it goes.
    BlockWriter writer_;
    ReceivePort commands_;
    std::list<Request*> inFlight_;  // the cancel tokens of the requests in flight
    // Also set from a lane: a segment's answer may stop the whole run.
    std::atomic<bool> cancelPending_{false};

    std::atomic<bool> stopRequested_{false};
    bool cancelRequested_ = false;
    bool userStopRequested_ = false;  // "pause" or "cancel" arrived
    bool stalled_ = false;
    std::optional<QString> failureMessage_;
    std::atomic<Clock::rep> lastDataAt_{0};  // of Clock::time_point; written from the lanes too

    std::function<qint64()> progressSource_;
    std::optional<Clock::time_point> nextProgress_;
    std::optional<Clock::time_point> nextWatchdog_;
    std::list<std::pair<Clock::time_point, std::function<void()>>> oneShots_;

    qint64 totalBytes_ = -1;
    qint64 streamReceived_ = 0;
    bool streamStarted_ = false;  // the one stream's "started" went out
    // Of the bytes on disk, those this run's probe brought (no resume: the run began with them).
    qint64 headBytes_ = 0;
    std::vector<DownloadSegment> segments_;
    // Each segment's received bytes as the lanes count them, for the progress reports.
    std::vector<std::atomic<qint64>> segmentProgress_;
    // A new segment plan reaches the disk while the segments start.
    std::optional<BackgroundFsync> planFlush_;
    bool finalSent_ = false;
    DownloadDiskReserve diskReserve_;
    // Set by a segment's answer: the file changed (restart) or ranges are not served (one stream).
    bool serverFileChanged_ = false;
    bool rangesRefused_ = false;
};

// Whether an answer's ETag or Last-Modified differs from the probe's (each where both have one).
bool validatorDiffers(const ProbeResult& probe, const HttpTransfer& answer);
// Whether the probe saw neither an ETag nor a Last-Modified: nothing but the bytes tells two versions apart.
bool withoutValidators(const ProbeResult& probe);
// An answer declared as an HTML page: a server's error page, never the film. Where a
// film is expected, also one declared as text, JSON or XML: a service's error answer.
bool declaresDocument(const HttpTransfer& answer, bool mediaExpected);
// Bytes that open an HTML document ("<!doctype html", "<html", after a BOM and blanks);
// where a film is expected, also an XML document or a JSON object or array.
bool looksLikeDocument(const char* data, size_t len, bool mediaExpected);
// An answer with a Content-Encoding other than identity: its bytes are not the file's.
bool encodedAnswer(const HttpTransfer& answer);
// The bytes of path in [from, from + n); none when they cannot all be read.
std::optional<std::string> readFileBytes(const QString& path, qint64 from, qint64 n);
// Bytes before a resume offset that a resume without validators asks for again and compares.
inline constexpr qint64 kResumeOverlapBytes = 64 * 1024;
// The space of the volume holding folder, by statvfs.
std::optional<VolumeSpace> readVolumeSpace(const std::string& folder);
// The bytes the reserve keeps free on a volume of that size.
qint64 diskReserveBytes(const DownloadDiskReserve& reserve, qint64 volumeBytes);

}  // namespace downloads
