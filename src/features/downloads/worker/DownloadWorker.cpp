#include "features/downloads/worker/DownloadWorkerThread.h"

#include "features/downloads/worker/DownloadWorker.h"
#include "features/downloads/worker/DownloadWorkerThreadControl.h"
#include "features/downloads/worker/SegmentFiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace downloads {

namespace {

std::optional<qint64> parseInteger(const std::string& text) {
    const std::string s = [&] {
        const auto b = text.find_first_not_of(" \t");
        const auto e = text.find_last_not_of(" \t");
        return b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
    }();
    return parseDecimalDigits(s);
}

// "bytes a-b/t": start a, end b and total t (-1 when "*" or unreadable).
struct ContentRange {
    std::optional<qint64> start;
    std::optional<qint64> end;
    qint64 total = -1;
};
ContentRange parseContentRange(const std::optional<std::string>& header) {
    ContentRange cr;
    if (!header) return cr;
    const auto slash = header->rfind('/');
    if (slash == std::string::npos) return cr;
    cr.total = parseInteger(header->substr(slash + 1)).value_or(-1);
    auto space = header->find(' ');
    auto dash = header->find('-');
    if (space != std::string::npos && dash != std::string::npos && dash > space) {
        cr.start = parseInteger(header->substr(space + 1, dash - space - 1));
        if (slash > dash) cr.end = parseInteger(header->substr(dash + 1, slash - dash - 1));
    }
    return cr;
}

qint64 readInt(const QVariantMap& m, const QString& key, qint64 fallback) {
    const QVariant v = m.value(key);
    if (!v.isValid() || v.isNull()) return fallback;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? n : fallback;
}

bool safeHeaderText(const QString& s) {
    return !s.contains(QLatin1Char('\r')) && !s.contains(QLatin1Char('\n')) && !s.contains(QChar(0));
}

}  // namespace

std::optional<qint64> parseDecimalDigits(const std::string& s) {
    if (s.empty() || s.size() > 18) return std::nullopt;
    qint64 v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

bool validatorDiffers(const ProbeResult& probe, const HttpTransfer& answer) {
    // Both are compared: a server may keep its ETag while Last-Modified moves.
    if (probe.etag && !probe.etag->isEmpty())
        if (const auto etag = answer.header("etag"))
            if (QString::fromStdString(*etag) != *probe.etag) return true;
    if (probe.lastModified && !probe.lastModified->isEmpty())
        if (const auto lm = answer.header("last-modified"))
            if (QString::fromStdString(*lm) != *probe.lastModified) return true;
    return false;
}

bool withoutValidators(const ProbeResult& probe) {
    return (!probe.etag || probe.etag->isEmpty()) && (!probe.lastModified || probe.lastModified->isEmpty());
}

namespace {
std::string lowerTrimmed(const std::string& text) {
    const auto b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    const auto e = text.find_last_not_of(" \t");
    std::string out = text.substr(b, e - b + 1);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

bool declaresDocument(const HttpTransfer& answer, bool mediaExpected) {
    const auto type = answer.header("content-type");
    if (!type) return false;
    const std::string t = lowerTrimmed(*type);
    auto is = [&t](const char* prefix) { return t.rfind(prefix, 0) == 0; };
    if (is("text/html") || is("application/xhtml+xml")) return true;
    if (!mediaExpected) return false;
    // A service's error object or message; the media type itself ends before ";" or a blank.
    const std::string media = t.substr(0, t.find_first_of("; \t"));
    auto endsWith = [&media](const char* suffix) {
        const size_t n = std::strlen(suffix);
        return media.size() >= n && media.compare(media.size() - n, n, suffix) == 0;
    };
    return is("text/") || media == "application/json" || media == "application/xml" || endsWith("+json") ||
        endsWith("+xml");
}

bool looksLikeDocument(const char* data, size_t len, bool mediaExpected) {
    size_t i = 0;
    if (len >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) i = 3;
    auto skipBlanks = [&] {
        while (i < len && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n')) ++i;
    };
    skipBlanks();
    auto opensWith = [&](const char* word) {
        const size_t n = std::strlen(word);
        if (len - i < n) return false;
        for (size_t k = 0; k < n; ++k)
            if (std::tolower(static_cast<unsigned char>(data[i + k])) != word[k]) return false;
        return true;
    };
    if (opensWith("<!doctype html") || opensWith("<html")) return true;
    if (!mediaExpected) return false;
    if (opensWith("<?xml")) return true;
    // A JSON object or array: its bracket, blanks, then a key, a value's start or the closing bracket.
    if (i >= len || (data[i] != '{' && data[i] != '[')) return false;
    const char open = data[i++];
    skipBlanks();
    if (i >= len) return false;
    const char next = data[i];
    return next == '"' || (open == '{' ? next == '}' : next == ']' || next == '{' || next == '[');
}

bool encodedAnswer(const HttpTransfer& answer) {
    const auto encoding = answer.header("content-encoding");
    if (!encoding) return false;
    const std::string e = lowerTrimmed(*encoding);
    return !e.empty() && e != "identity";
}

std::optional<std::string> readFileBytes(const QString& path, qint64 from, qint64 n) {
    if (from < 0 || n < 0) return std::nullopt;
    const int fd = ::open(path.toStdString().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    std::string out(size_t(n), '\0');
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t r = ::pread(fd, out.data() + done, out.size() - done, off_t(from + qint64(done)));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        done += size_t(r);
    }
    ::close(fd);
    if (done != out.size()) return std::nullopt;
    return out;
}

std::optional<VolumeSpace> readVolumeSpace(const std::string& folder) {
    struct statvfs vfs {};
    if (::statvfs(folder.c_str(), &vfs) != 0) return std::nullopt;
    const long double unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    const long double limit = (long double)std::numeric_limits<qint64>::max();
    return VolumeSpace{qint64(std::min(limit, (long double)vfs.f_blocks * unit)),
                       qint64(std::min(limit, (long double)vfs.f_bavail * unit))};
}

qint64 diskReserveBytes(const DownloadDiskReserve& reserve, qint64 volumeBytes) {
    const long double share = (long double)std::max<qint64>(0, volumeBytes) * reserve.percentOfVolume / 100.0L;
    return qint64(std::min<long double>((long double)std::max<qint64>(0, reserve.capBytes), share));
}

bool checkDiskSpace(const QString& path, const DownloadDiskReserve& reserve,
                    const std::function<qint64(qint64 reserveBytes)>& pending) {
    const std::string folder = std::filesystem::path(path.toStdString()).parent_path().string();
    const std::string where = folder.empty() ? std::string(".") : folder;
    const auto space = reserve.readSpace ? reserve.readSpace(where) : readVolumeSpace(where);
    const qint64 kept = space ? diskReserveBytes(reserve, space->totalBytes) : -1;
    const qint64 coming = pending(kept);
    return space && (long double)space->freeBytes - (long double)coming < (long double)kept;
}

bool belowDiskReserve(const QString& path, const DownloadDiskReserve& reserve, qint64 pending) {
    return checkDiskSpace(path, reserve, [pending](qint64) { return pending; });
}

qint64 diskCheckInterval(qint64 reserveBytes) {
    constexpr qint64 most = 8LL * 1024 * 1024, least = 16 * 1024;
    if (reserveBytes < 0) return most;
    return std::clamp<qint64>(reserveBytes / 2, least, most);
}

// ---------------------------------------------------------------- set-up

DownloadWorker::DownloadWorker(const QVariantMap& message)
    : timings_(downloadWorkerTimings()),
      // The connections a finished worker left open to the same server carry this one on.
      loop_(transferOrigin(message.value(workerkeys::url).toString().toStdString())),
      diskReserve_(downloadDiskReserve()) {
    eventPort_ = toSendPort(message.value(workerkeys::eventPort));
    commandPortOfManager_ = toSendPort(message.value(workerkeys::commandPort));
    url_ = message.value(workerkeys::url).toString();
    savePath_ = message.value(workerkeys::savePath).toString();
    mediaExpected_ = namesMediaFile(savePath_);
    if (!eventPort_.isValid()) throw std::invalid_argument("spawn message without eventPort");
    if (!commandPortOfManager_.isValid()) throw std::invalid_argument("spawn message without commandPort");
    if (url_.isEmpty()) throw std::invalid_argument("spawn message without url");
    if (savePath_.isEmpty()) throw std::invalid_argument("spawn message without savePath");
    startBytes_ = std::max<qint64>(0, readInt(message, workerkeys::startBytes, 0));
    limiter_.setLimiterRate(std::max<qint64>(0, readInt(message, workerkeys::bytesPerSecondLimit, 0)));
    segmentCount_ = int(std::clamp<qint64>(readInt(message, workerkeys::segmentCount, 1), 1, kMaxSegments));
    receiveThreads_ = downloadReceiveThreads();
    const QVariantMap headers = message.value(workerkeys::headers).toMap();
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        const QString value = it.value().toString();
        if (it.key().isEmpty() || !safeHeaderText(it.key()) || !safeHeaderText(value)) continue;
        headerLines_.push_back((it.key() + QStringLiteral(": ") + value).toStdString());
    }
    markActivity();
}

DownloadWorker::~DownloadWorker() {
    haltReceiveLanes();
    if (auto* c = currentWorkerControl()) {
        std::lock_guard lock(c->mutex);
        c->wake = nullptr;
    }
}

void DownloadWorker::run() {
    commands_.setWakeup([this] { loop_.wakeup(); });
    if (auto* c = currentWorkerControl()) {
        std::lock_guard lock(c->mutex);
        c->wake = [this] { loop_.wakeup(); };
    }
    commandPortOfManager_.send(fromSendPort(commands_.sendPort()));
    try {
        runDownload();
    } catch (...) {
        commands_.close();
        throw;
    }
    commands_.close();
}

void downloadWorkerEntry(const QVariantMap& message) {
    DownloadWorker worker(message);
    try {
        worker.run();
    } catch (const WorkerKilled&) {
        // A kill ends the thread quietly; the files stay as they are.
    }
}

// ---------------------------------------------------------------- protocol

void DownloadWorker::onWorkerCommand(const WorkerCommand& command) {
    if (std::holds_alternative<PauseCommand>(command)) {
        userStopRequested_ = true;
        requestWorkerStop(false);
    } else if (std::holds_alternative<CancelCommand>(command)) {
        userStopRequested_ = true;
        requestWorkerStop(true);
    } else if (const auto* speed = std::get_if<SpeedCommand>(&command)) {
        limiter_.setLimiterRate(speed->bytesPerSecond);
    }
}

void DownloadWorker::sendWorkerEvent(const WorkerEvent& event) {
    // Never throws: this runs inside libcurl callbacks too. A killed worker sends nothing.
    if (currentWorkerKilled()) return;
    eventPort_.send(toMessage(event));
}

// Every end of a run goes through here, so exactly one final event leaves the
// worker, and a pause or cancel that arrived before it always wins.
void DownloadWorker::sendFinalEvent(const WorkerEvent& event) {
    if (finalSent_) return;
    if (!std::holds_alternative<WorkerPaused>(event)) {
        drainCommands();
        if (userStopRequested_) {
            reportWorkerPaused(bytesOnDisk());
            return;
        }
    }
    finalSent_ = true;
    stopWorkerTimers();
    // A run that may be continued records how it left the target (its files are closed by now).
    const auto* paused = std::get_if<WorkerPaused>(&event);
    if (std::holds_alternative<WorkerFailed>(event) || (paused && !paused->cancelled)) recordLeftTarget(savePath_);
    sendWorkerEvent(event);
}

void DownloadWorker::requestWorkerStop(bool cancel) {
    stopRequested_ = true;
    if (cancel) cancelRequested_ = true;
    cancelPending_ = true;  // the requests are aborted at the next turn, outside libcurl
    // Called on a lane too: every loop sees the stop at once.
    loop_.wakeup();
    wakeReceiveLanes();
}

void DownloadWorker::reportWorkerPaused(qint64 received) {
    if (cancelRequested_) deleteSegmentArtifacts(savePath_);
    if (finalSent_) return;
    finalSent_ = true;
    stopWorkerTimers();
    if (!cancelRequested_) recordLeftTarget(savePath_);
    sendWorkerEvent(WorkerPaused{cancelRequested_ ? 0 : received, totalBytes_, cancelRequested_});
}

qint64 DownloadWorker::bytesOnDisk() const {
    if (!segments_.empty()) {
        qint64 sum = 0;
        for (const auto& s : segments_) {
            // A shared file is as long as the whole: only the count of each segment tells.
            const qint64 len = s.inPlace ? s.received : regularFileLength(s.partPath);
            if (len > 0) sum += std::min(len, s.size());
        }
        if (sum > 0) return sum;
    }
    // One stream's bytes stay under the part name until they are the whole file.
    if (const qint64 part = streamPartLength(savePath_); part >= 0) return part;
    const qint64 len = regularFileLength(savePath_);
    if (len > 0) return len;
    // A run that failed before it reached its plan (the server down at the probe)
    // still reports the parts an earlier run kept.
    if (const qint64 kept = keptSegmentBytes(savePath_); kept > 0) return kept;
    if (len == 0) return 0;
    return streamReceived_;
}

// ---------------------------------------------------------------- loop

void DownloadWorker::drainCommands() {
    while (auto msg = commands_.tryReceive())
        if (const auto command = workerCommandFromMessage(*msg)) onWorkerCommand(*command);
}

void DownloadWorker::after(int ms, std::function<void()> fn) {
    oneShots_.emplace_back(Clock::now() + std::chrono::milliseconds(ms), std::move(fn));
}

void DownloadWorker::turn(int maxWaitMs) {
    if (currentWorkerKilled()) throw WorkerKilled{};
    drainCommands();
    if (cancelPending_.exchange(false)) {
        // A lane cancels its own requests when it sees the stop.
        const auto requests = inFlight_;
        for (auto* r : requests)
            if (!r->lane) loop_.cancel(*r->http);
    }

    auto now = Clock::now();
    auto waitUntil = now + std::chrono::milliseconds(maxWaitMs);
    if (nextProgress_ && now >= *nextProgress_) {
        *nextProgress_ = now + std::chrono::milliseconds(timings_.progressIntervalMs);
        if (progressSource_) sendWorkerEvent(WorkerProgress{progressSource_(), totalBytes_});
    }
    if (nextWatchdog_ && now >= *nextWatchdog_) {
        *nextWatchdog_ = now + std::chrono::milliseconds(timings_.watchdogIntervalMs);
        // A request waiting for the limiter is busy, not stalled.
        const bool throttled =
            std::any_of(inFlight_.begin(), inFlight_.end(), [](Request* r) { return r->throttled.load(); });
        const Clock::time_point lastData{Clock::duration{lastDataAt_.load(std::memory_order_relaxed)}};
        if (!stopRequested_ && !throttled && now - lastData > std::chrono::milliseconds(timings_.stallTimeoutMs)) {
            stalled_ = true;
            requestWorkerStop(false);
            return;
        }
    }
    for (auto it = oneShots_.begin(); it != oneShots_.end();) {
        if (now >= it->first) {
            auto fn = std::move(it->second);
            it = oneShots_.erase(it);
            fn();
        } else {
            waitUntil = std::min(waitUntil, it->first);
            ++it;
        }
    }
    if (nextProgress_) waitUntil = std::min(waitUntil, *nextProgress_);
    if (nextWatchdog_) waitUntil = std::min(waitUntil, *nextWatchdog_);

    for (auto* r : std::list<Request*>(inFlight_))
        if (!r->lane) resumeIfGranted(*r, loop_, waitUntil);
    if (cancelPending_) return;

    now = Clock::now();
    const int ms =
        int(std::max<qint64>(0, std::chrono::duration_cast<std::chrono::milliseconds>(waitUntil - now).count()));
    if (!loop_.idle()) {
        loop_.poll(ms);
    } else if (ms > 0) {
        loop_.poll(ms);  // also woken by commands and kills
    }
    loop_.perform();
    takeBackLaneRequests();
}

void DownloadWorker::resumeIfGranted(Request& r, TransferLoop& loop, Clock::time_point& waitUntil) {
    if (!r.throttled || stopRequested_) return;
    int waitMs = 0;
    if (limiter_.tryAcquire(r.pendingNeed, &waitMs)) {
        r.credit += r.pendingNeed;
        r.pendingNeed = 0;
        r.throttled = false;
        markActivity();
        loop.resume(*r.http);
    } else {
        waitUntil = std::min(waitUntil, Clock::now() + std::chrono::milliseconds(waitMs));
    }
}

void DownloadWorker::runUntil(const std::function<bool()>& done) {
    while (!done()) turn();
}

void DownloadWorker::startProgressReports(std::function<qint64()> received) {
    progressSource_ = std::move(received);
    nextProgress_ = Clock::now() + std::chrono::milliseconds(timings_.progressIntervalMs);
}

void DownloadWorker::startStallWatchdog() {
    nextWatchdog_ = Clock::now() + std::chrono::milliseconds(timings_.watchdogIntervalMs);
}

void DownloadWorker::stopWorkerTimers() {
    nextProgress_.reset();
    nextWatchdog_.reset();
    progressSource_ = nullptr;
}

// ---------------------------------------------------------------- requests

std::unique_ptr<DownloadWorker::Request> DownloadWorker::newRequest(const std::vector<std::string>& extraHeaders) {
    auto lines = headerLines_;
    lines.insert(lines.end(), extraHeaders.begin(), extraHeaders.end());
    auto r = std::make_unique<Request>();
    // Under a limit, chunks of about a tenth of a second keep the throttled flow smooth.
    const qint64 limit = limiter_.limit();
    const long buffer = limit > 0 ? long(std::clamp<qint64>(limit / 10, 4096, 256 * 1024)) : 256L * 1024L;
    r->http = std::make_unique<HttpTransfer>(url_.toStdString(), lines, timings_.connectTimeoutMs, buffer);
    r->pendingLimit = size_t(buffer);
    Request* raw = r.get();
    r->onDestroy = [this](Request* q) {
        inFlight_.remove(q);
        // Still on a lane only while unwinding, after the lanes' threads have ended.
        if (q->http) (q->lane ? q->lane->loop : loop_).detach(*q->http);
        closeRequestFile(*q);
    };
    r->http->onBody = [this, raw](HttpTransfer&, const char* data, size_t len) { return pumpChunk(*raw, data, len); };
    return r;
}

void DownloadWorker::startRequest(Request& r) {
    // The stall rule runs from the moment a request starts: a silent server ends the run.
    markActivity();
    inFlight_.push_back(&r);
    if (stopRequested_) cancelPending_ = true;
    if (!r.lane) {
        loop_.start(*r.http);
        return;
    }
    {
        std::lock_guard lock(r.lane->mutex);
        r.lane->starting.push_back(&r);
    }
    r.lane->loop.wakeup();
}

void DownloadWorker::releaseRequest(Request& r) {
    inFlight_.remove(&r);
    closeRequestFile(r);
}

namespace {

bool writeWhole(int fd, const char* p, size_t left, int& writeErrno) {
    while (left > 0) {
        const ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            writeErrno = errno ? errno : EIO;
            return false;
        }
        p += w;
        left -= size_t(w);
    }
    return true;
}

}  // namespace

bool DownloadWorker::passOnHeldBytes(Request& r) {
    if (!r.writeBehind || r.pending.empty() || r.fd < 0 || r.writeErrno) return writeHeldBytes(r);
    writer_.queue(r.written, r.fd, std::move(r.pending));
    r.pending = writer_.takeBuffer();
    return true;
}

bool DownloadWorker::writeToFile(Request& r, const char* data, size_t len, bool completesBody) {
    // This runs inside libcurl's callbacks and while a kill unwinds: nothing may escape.
    auto planNow = [&r] {
        const auto write = std::move(r.writePlan);
        r.writePlan = nullptr;
        try {
            write();
            return true;
        } catch (const std::exception&) {
            if (!r.writeErrno) r.writeErrno = EINVAL;  // a plan that cannot be written ends the run
            return false;
        }
    };
    if (r.writePlan && !completesBody && !planNow()) return false;
    const bool ok = writeWhole(r.fd, data, len, r.writeErrno);
    if (ok) r.writtenHere.fetch_add(qint64(len), std::memory_order_acq_rel);
    // A failed write leaves an unfinished file, which a later run must be able to check.
    if (!ok && r.writePlan) planNow();
    return ok;
}

bool DownloadWorker::writeHeldBytes(Request& r) {
    if (r.pending.empty()) return true;
    bool ok = false;
    if (r.fd >= 0 && !r.writeErrno) {
        // The budget already counts the held bytes as taken.
        ok = writeToFile(r, r.pending.data(), r.pending.size(), r.failOnExcess && r.budget == 0);
    } else if (!r.writeErrno) {
        r.writeErrno = EBADF;
    }
    r.pending.clear();
    return ok;
}

void DownloadWorker::closeRequestFile(Request& r) {
    // What was taken belongs in the file before anyone measures it: first the
    // blocks with the writer, then the rest held here, in that order.
    writer_.drain(r.written);
    if (!r.writeErrno) r.writeErrno = r.written.error();
    writeHeldBytes(r);
    if (r.fd >= 0) {
        ::close(r.fd);
        r.fd = -1;
    }
}

size_t DownloadWorker::pumpChunk(Request& r, const char* data, size_t len) {
    if (len == 0 || currentWorkerKilled() || stopRequested_) return pumpIntoFile(r, data, len);
    if (r.sniffDocument) {
        r.sniffDocument = false;
        if (looksLikeDocument(data, len, mediaExpected_)) {
            r.document = true;
            return 0;
        }
    }
    if (r.overlapChecked < r.overlap.size()) {
        // The repeated bytes must be the ones on disk, or the file changed since they were written.
        const size_t n = std::min(len, r.overlap.size() - r.overlapChecked);
        if (std::memcmp(data, r.overlap.data() + r.overlapChecked, n) != 0) {
            r.overlapMismatch = true;
            return 0;
        }
        r.overlapChecked += n;
        markActivity();
        if (n == len) return len;
        const size_t rest = pumpIntoFile(r, data + n, len - n);
        if (rest == CURL_WRITEFUNC_PAUSE) {
            r.overlapChecked -= n;  // libcurl hands the whole chunk again
            return CURL_WRITEFUNC_PAUSE;
        }
        return rest == len - n ? len : 0;
    }
    return pumpIntoFile(r, data, len);
}

namespace {
// A piece of a body at least this large is written as it comes instead of being gathered first.
constexpr size_t kDirectWriteBytes = 64 * 1024;
}  // namespace

// pumpToFile, one chunk at a time: libcurl hands the chunks to this callback.
size_t DownloadWorker::pumpIntoFile(Request& r, const char* data, size_t len) {
    if (currentWorkerKilled()) return 0;
    if (stopRequested_) {
        r.stopped = true;
        return 0;
    }
    if (len == 0) return 0;
    size_t use = len;
    if (r.budget >= 0) {
        if (r.budget < 1) {
            if (r.failOnExcess)
                r.excess = true;
            else
                r.budgetDone = true;
            return 0;
        }
        if (qint64(use) > r.budget) use = size_t(r.budget);
    }
    if (limiter_.limit() > 0) {
        const qint64 need = qint64(use) - r.credit;
        if (need > 0) {
            if (!limiter_.tryAcquire(need)) {
                r.throttled = true;
                r.pendingNeed = need;
                return CURL_WRITEFUNC_PAUSE;
            }
            r.credit = 0;
        } else {
            r.credit -= qint64(use);
        }
    } else {
        r.credit = 0;
    }
    if (stopRequested_) {
        r.stopped = true;
        return 0;
    }
    if (r.fd < 0) {
        r.writeErrno = EBADF;
        return 0;
    }
    if (const int error = r.written.error()) {
        r.writeErrno = error;  // an earlier block could not be written
        return 0;
    }
    // The volume may fill from elsewhere as the body grows: the space must keep holding
    // what is still to come plus the reserve. Without a known length that is what may
    // arrive before the next look; blocks the file already holds need no more space.
    if (r.sinceSpaceCheck < 0 || r.sinceSpaceCheck >= r.spaceCheckEvery) {
        const qint64 held = r.written.unwritten() + qint64(r.pending.size());
        const bool below = checkDiskSpace(savePath_, diskReserve_, [&](qint64 reserveBytes) {
            r.spaceCheckEvery = diskCheckInterval(reserveBytes);
            if (!r.reservedPath.isEmpty()) return std::max<qint64>(0, totalBytes_ - allocatedFileBytes(r.reservedPath));
            return held + (r.budget >= 0 ? r.budget : std::max<qint64>(qint64(use), r.spaceCheckEvery));
        });
        if (below) {
            r.writeErrno = ENOSPC;
            return 0;
        }
        r.sinceSpaceCheck = 0;
    }
    r.sinceSpaceCheck += qint64(use);
    if (r.pending.size() + use > r.pendingLimit && !passOnHeldBytes(r)) return 0;
    if (!r.writeBehind && (use >= r.pendingLimit || (r.pending.empty() && !r.writePlan && use >= kDirectWriteBytes))) {
        // A whole block, or a large piece with nothing held before it (a plain answer comes in pieces of
        // what the socket held, a TLS one in records of 16 KiB), goes straight from libcurl's buffer,
        // without a copy.
        if (!writeToFile(r, data, use, r.failOnExcess && r.budget == qint64(use))) return 0;
    } else {
        if (r.pending.capacity() < r.pendingLimit) r.pending.reserve(r.pendingLimit);
        r.pending.insert(r.pending.end(), data, data + use);
        if (r.writeBehind && r.pending.size() >= r.pendingLimit) passOnHeldBytes(r);
    }
    markActivity();
    if (r.onChunk) r.onChunk(qint64(use));
    if (r.budget >= 0) {
        r.budget -= qint64(use);
        if (use < len) {
            if (r.failOnExcess)
                r.excess = true;
            else
                r.budgetDone = true;
            return 0;
        }
        // Used up: any further byte ends the stream (or is an excess).
        if (r.budget <= 0 && !r.failOnExcess) r.budgetDone = true;
    }
    return len;
}

DownloadError DownloadWorker::transferError(const Request& r) const {
    const HttpTransfer& t = *r.http;
    if (r.writeErrno)
        return DownloadError(DownloadErrorKind::fileSystem,
                             std::string("write failed: ") + std::strerror(r.writeErrno));
    if (t.cancelled || t.result == CURLE_ABORTED_BY_CALLBACK)
        return stalled_ ? DownloadError(DownloadErrorKind::receiveTimeout, "no data from the server")
                        : DownloadError(DownloadErrorKind::cancelled, "stopped");
    const std::string what = curl_easy_strerror(t.result);
    switch (t.result) {
    case CURLE_OPERATION_TIMEDOUT:
        return DownloadError(t.connected() ? DownloadErrorKind::receiveTimeout : DownloadErrorKind::connectionTimeout,
                             what);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT: return DownloadError(DownloadErrorKind::connectionError, what);
    case CURLE_HTTP_RETURNED_ERROR: return DownloadError(DownloadErrorKind::badResponse, what, int(t.status));
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return DownloadError(DownloadErrorKind::badCertificate, what);
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return DownloadError(DownloadErrorKind::socket, what);
    case CURLE_WRITE_ERROR:
        if (t.rejected && t.status >= 400)
            return DownloadError(DownloadErrorKind::badResponse, "error status", int(t.status));
        return DownloadError(DownloadErrorKind::fileSystem, what);
    default: return DownloadError(DownloadErrorKind::other, what);
    }
}

PumpOutcome DownloadWorker::pumpOutcome(Request& r) {
    if (r.writeErrno) throw transferError(r);
    if (r.stopped) return PumpOutcome::stopped;
    if (r.budgetDone || r.excess) return stopRequested_ ? PumpOutcome::stopped : PumpOutcome::completed;
    const CURLcode res = r.http->result;
    // A connection that closes early is the end of the stream; the byte count tells the rest.
    if (res == CURLE_OK || res == CURLE_PARTIAL_FILE)
        return stopRequested_ ? PumpOutcome::stopped : PumpOutcome::completed;
    if (r.http->cancelled && stopRequested_ && !stalled_) return PumpOutcome::stopped;
    throw transferError(r);
}

// ---------------------------------------------------------------- run

void DownloadWorker::resetForRestart() {
    stopWorkerTimers();
    oneShots_.clear();
    for (auto* r : std::list<Request*>(inFlight_)) {
        if (!r->lane) loop_.cancel(*r->http);
        closeRequestFile(*r);
    }
    // Every byte on disk is of the older file.
    deleteSegmentArtifacts(savePath_);
    deleteRegularFile(savePath_);
    segments_.clear();
    stopRequested_ = false;
    cancelPending_ = false;
    failureMessage_.reset();
    serverFileChanged_ = false;
    rangesRefused_ = false;
    totalBytes_ = -1;
    streamReceived_ = 0;
    streamStarted_ = false;
    startBytes_ = 0;
    headBytes_ = 0;
}

void DownloadWorker::runDownload() {
    // A file replaced on the server while it is fetched is fetched again from 0,
    // a bounded number of times.
    constexpr int kMaxRestarts = 2;
    for (int restarts = 0;; ++restarts) {
        try {
            runOnce();
            return;
        } catch (const ServerFileChanged&) {
            drainCommands();
            if (userStopRequested_) {
                reportWorkerPaused(bytesOnDisk());
                return;
            }
            if (restarts >= kMaxRestarts) {
                stopWorkerTimers();
                sendFinalEvent(WorkerFailed{bytesOnDisk(), totalBytes_, DownloadTexts::serverError});
                return;
            }
            resetForRestart();
        }
    }
}

void DownloadWorker::runOnce() {
    try {
        try {
            const auto folder = std::filesystem::path(nativePath(savePath_)).parent_path();
            if (!folder.empty()) std::filesystem::create_directories(folder);
        } catch (const std::filesystem::filesystem_error& e) {
            throw DownloadError(DownloadErrorKind::fileSystem, e.what());
        }
        startStallWatchdog();
        const ProbeResult probe = probeDownload();
        if (finalSent_) {
            // The probe's answer held the whole file.
        } else if (stopRequested_) {
            if (!stalled_ && !failureMessage_)
                reportWorkerPaused(bytesOnDisk());
            else
                sendFinalEvent(
                    WorkerFailed{bytesOnDisk(), totalBytes_, failureMessage_.value_or(DownloadTexts::noResponse)});
        } else if (segmentedFor(probe)) {
            downloadSegmented(probe);
        } else {
            downloadSingleStream(probe);
        }
    } catch (const WorkerKilled&) {
        throw;
    } catch (const ServerFileChanged&) {
        throw;
    } catch (const std::exception& e) {
        stopWorkerTimers();
        const qint64 received = bytesOnDisk();
        if (stopRequested_ && !failureMessage_ && !stalled_) {
            reportWorkerPaused(received);
        } else {
            const QString error = failureMessage_ ? *failureMessage_
                : stalled_                        ? DownloadTexts::noResponse
                                                  : describeDownloadError(e);
            sendFinalEvent(WorkerFailed{received, totalBytes_, error});
        }
    }
    stopWorkerTimers();
    for (auto* r : std::list<Request*>(inFlight_)) {
        if (!r->lane) loop_.cancel(*r->http);
        closeRequestFile(*r);
    }
    if (!finalSent_) {
        sendFinalEvent(WorkerFailed{bytesOnDisk(), totalBytes_, DownloadTexts::generic});
    }
}

namespace {
// The most of a probe answer's body that is read (the one asked-for byte).
constexpr qint64 kProbeBodyLimit = 1;

// The length of an answer to the first range that holds the whole file: a 200 or a
// 206 from the file's first byte to its last, of at most kCarriedFileBytes.
std::optional<qint64> wholeFileLength(const HttpTransfer& t) {
    const auto header = t.header("content-length");
    const std::optional<qint64> length = header ? parseDecimalDigits(*header) : std::nullopt;
    if (!length || *length > kCarriedFileBytes) return std::nullopt;
    if (t.status == 200) return length;
    if (t.status != 206) return std::nullopt;
    const ContentRange cr = parseContentRange(t.header("content-range"));
    if (cr.start && *cr.start == 0 && cr.total == *length) return length;
    return std::nullopt;
}
}  // namespace

ProbeResult DownloadWorker::probeDownload() {
    // A fresh start asks for a small file's whole length at once: a file that fits
    // is written from this one answer, and of a larger one these first bytes begin
    // the file. A resume only needs the file's facts.
    const bool mayCarry = startBytes_ == 0 && regularFileLength(metaPathFor(savePath_)) < 0;
    auto r = newRequest(
        {mayCarry ? "Range: bytes=0-" + std::to_string(kCarriedFileBytes - 1) : std::string("Range: bytes=0-0")});
    ProbeResult probe;
    bool page = false;
    enum class Body { facts, wholeFile, head } body = Body::facts;
    r->http->onResponse = [&](HttpTransfer& t) {
        page = t.status < 400 && declaresDocument(t, mediaExpected_);
        probe.etag =
            t.header("etag") ? std::optional<QString>(QString::fromStdString(*t.header("etag"))) : std::nullopt;
        if (auto lm = t.header("last-modified")) probe.lastModified = QString::fromStdString(*lm);
        if (t.status == 206) {
            probe.totalBytes = parseContentRange(t.header("content-range")).total;
            probe.supportsRanges = probe.totalBytes > 0;
        } else {
            probe.totalBytes = t.header("content-length") ? parseInteger(*t.header("content-length")).value_or(-1) : -1;
            auto ranges = t.header("accept-ranges");
            probe.supportsRanges =
                probe.totalBytes >= 1 && ranges && QString::fromStdString(*ranges).toLower() == QLatin1String("bytes");
        }
        const auto length = t.header("content-length");
        const qint64 bodyLength = length ? parseDecimalDigits(*length).value_or(-1) : -1;
        if (mayCarry && !page && !encodedAnswer(t)) {
            if (const auto whole = wholeFileLength(t)) {
                // This answer is the download: the one stream from its first byte.
                body = Body::wholeFile;
                deleteSegmentArtifacts(savePath_);
                deleteRegularFile(savePath_);
                totalBytes_ = *whole > 0 ? *whole : -1;
                return openStreamTarget(*r, probe, 0, {}, probe.supportsRanges);
            }
            if (t.status == 206 && bodyLength > 0 && bodyLength <= kCarriedFileBytes && probe.totalBytes > bodyLength &&
                parseContentRange(t.header("content-range")).start.value_or(-1) == 0 &&
                takeFirstBytes(*r, probe, bodyLength)) {
                body = Body::head;
                return true;
            }
        }
        // The one asked-for byte is read so the connection stays open for the
        // transfer; any longer body is refused, which closes the connection.
        return bodyLength >= 0 && bodyLength <= kProbeBodyLimit;
    };
    qint64 probeBodyBytes = 0;
    r->http->onBody = [&, raw = r.get()](HttpTransfer& t, const char* data, size_t len) -> size_t {
        if (body != Body::facts) return pumpChunk(*raw, data, len);
        probeBodyBytes += qint64(len);
        if (probeBodyBytes <= kProbeBodyLimit) return len;
        t.rejected = true;  // more than the answer announced
        return 0;
    };
    startRequest(*r);
    runUntil([&] { return r->http->finished; });
    releaseRequest(*r);
    if (body != Body::facts && (r->document || r->excess)) {
        // Nothing of a page, or of more bytes than asked for, is kept.
        deleteSegmentArtifacts(savePath_);
        segments_.clear();
        if (r->document) throw DownloadError(DownloadErrorKind::notAFile, "an HTML document instead of the file");
        throw DownloadError(DownloadErrorKind::badResponse, "more bytes than asked for");
    }
    if (body == Body::wholeFile) {
        concludeStream(*r);
        return probe;
    }
    if (body == Body::head) {
        if (r->writeErrno) throw transferError(*r);
        // A head cut short still holds bytes of this file: the transfer goes on after what is on disk.
        headBytes_ = !segments_.empty() && segments_.front().inPlace
            ? r->bytesWritten()
            : std::max<qint64>(0, regularFileLength(segments_.empty() ? streamPath() : segments_.front().partPath));
        if (segments_.empty()) startBytes_ = headBytes_;
        return probe;
    }
    if (page && !stopRequested_) throw DownloadError(DownloadErrorKind::notAFile, "an HTML page instead of the file");
    if (!r->http->rejected && r->http->result != CURLE_OK) throw transferError(*r);
    if (r->http->rejected && r->http->status >= 400)
        throw DownloadError(DownloadErrorKind::badResponse, "error status", int(r->http->status));
    return probe;
}

bool DownloadWorker::takeFirstBytes(Request& r, const ProbeResult& probe, qint64 length) {
    totalBytes_ = probe.totalBytes;
    if (!segmentedFor(probe)) {
        // The one stream's first bytes; its plan is written before them.
        deleteSegmentArtifacts(savePath_);
        deleteRegularFile(savePath_);
        if (!openStreamTarget(r, probe, 0, {}, true)) return false;
        // Only the asked-for bytes; the plan goes first as they never complete the file.
        r.budget = length;
        r.failOnExcess = false;
        return true;
    }
    if (stopRequested_ || belowDiskReserve(savePath_, diskReserve_, probe.totalBytes)) return false;
    // The first part of a new plan.
    segments_ = planSegments(probe);
    DownloadSegment& first = segments_.front();
    if (first.start != 0 || first.size() < length) return false;
    r.fd = ::open(first.partPath.toStdString().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (r.fd < 0) {
        r.writeErrno = errno ? errno : EIO;
        return false;
    }
    markActivity();
    r.budget = length;
    r.failOnExcess = true;
    r.sniffDocument = true;
    return true;
}

bool DownloadWorker::segmentedFor(const ProbeResult& probe) const {
    return probe.supportsRanges && probe.totalBytes >= kSegmentedMinimumBytes && segmentCount_ > 1;
}

void DownloadWorker::downloadSingleStream(const ProbeResult& probe) {
    // The plan file of an earlier single-stream run names the file it fetched:
    // when the server's file is another one now, the bytes on disk are worthless.
    std::optional<QString> earlierSignature = readMetaSignature(savePath_);
    const QString part = streamPath();
    // A segmented plan's shared file holds its segments at their places: no stream's bytes.
    const bool segmentedBefore = hasSegmentPlan(savePath_);
    deleteSegmentArtifacts(savePath_, !segmentedBefore);
    // Earlier versions wrote the stream into the target itself: its bytes move under the part name.
    const bool targetTakenOver = !segmentedBefore && startBytes_ > 0 && regularFileLength(part) < 0 &&
        regularFileLength(savePath_) > 0 && ::rename(nativePath(savePath_).c_str(), nativePath(part).c_str()) == 0;
    // The probe's answer began the file: its plan names the file the probe saw.
    if (headBytes_ > 0) earlierSignature = segmentSignature(probe);
    qint64 offset = startBytes_;
    if (earlierSignature && *earlierSignature != segmentSignature(probe)) offset = 0;
    // A part without the plan that names its file is trusted only as an earlier version's target.
    if (!earlierSignature && !targetTakenOver) offset = 0;
    if (offset > 0) offset = std::min(offset, std::max<qint64>(0, regularFileLength(part)));
    if (!probe.supportsRanges) offset = 0;
    if (probe.totalBytes > 0 && offset > probe.totalBytes) offset = 0;
    totalBytes_ = probe.totalBytes > 0 ? probe.totalBytes : -1;

    if (offset > 0 && offset == probe.totalBytes) {
        // The whole file is already on disk.
        streamReceived_ = offset;
        finishStreamFile();
        sendFinalEvent(WorkerDone{offset, offset, 1});
        return;
    }
    if (offset < 1) {
        deleteRegularFile(part);
    } else if (regularFileLength(part) > offset) {
        // Append exactly at the offset that the range asks for.
        if (::truncate(nativePath(part).c_str(), offset) != 0)
            throw DownloadError(DownloadErrorKind::fileSystem, "truncate failed");
    }

    // The plan names the file whose bytes are on disk. Bytes already there need it
    // now; a fresh start writes it with its first bytes, so a small file that
    // arrives whole in one write never costs a plan file (and its fsync).
    const bool planBeforeFirstWrite = probe.supportsRanges && offset < 1;
    if (probe.supportsRanges && !planBeforeFirstWrite) writeMetaFile(savePath_, url_, probe, {});

    int restarts = 0;
    bool continuing = false;  // the last answer was a whole range that ended before the file
    for (;;) {
        std::vector<std::string> extra;
        // Without validators the bytes before the offset are asked for again and
        // compared: a file changed on the server is never joined onto the old one.
        std::string overlap;
        if (offset > 0 && !continuing && withoutValidators(probe)) {
            const qint64 n = std::min(offset, kResumeOverlapBytes);
            if (auto held = readFileBytes(part, offset - n, n)) overlap = std::move(*held);
        }
        const qint64 requestFrom = offset - qint64(overlap.size());
        // The file's first bytes too (unless this run's probe just brought them): a file
        // edited only away from the offset keeps its length.
        if (!overlap.empty() && requestFrom > 0 && headBytes_ == 0) checkFirstWindow(part, offset);
        if (offset > 0) {
            extra.push_back("Range: bytes=" + std::to_string(requestFrom) + "-");
            // The range only counts while the file on the server is the one we have.
            if (probe.etag && !probe.etag->isEmpty())
                extra.push_back("If-Range: " + probe.etag->toStdString());
            else if (probe.lastModified && !probe.lastModified->isEmpty())
                extra.push_back("If-Range: " + probe.lastModified->toStdString());
        }
        auto r = newRequest(extra);
        bool restart = false;
        std::optional<DownloadError> answerError;
        bool fileChanged = false;
        std::optional<qint64> answerEnd;  // the last byte a 206 said it carries
        r->http->onResponse = [&](HttpTransfer& t) {
            // Only a whole file (200) or the asked-for range (206) is ever written.
            if (t.status != 200 && t.status != 206) {
                answerError = DownloadError(DownloadErrorKind::badResponse, "unexpected status", int(t.status));
                return false;
            }
            if (declaresDocument(t, mediaExpected_)) {
                answerError = DownloadError(DownloadErrorKind::notAFile, "an HTML page instead of the file");
                return false;
            }
            if (encodedAnswer(t)) {
                // A compressed range cannot be joined; a whole answer may still come plain.
                if (t.status == 206 && offset > 0)
                    restart = true;
                else
                    answerError = DownloadError(DownloadErrorKind::encodedAnswer, "a compressed answer");
                return false;
            }
            if (validatorDiffers(probe, t)) {
                fileChanged = true;
                return false;
            }
            const ContentRange cr = t.status == 206 ? parseContentRange(t.header("content-range")) : ContentRange{};
            if (t.status == 206) {
                const bool totalMatches = probe.totalBytes <= 0 || cr.total == probe.totalBytes;
                if (!cr.start || *cr.start != requestFrom || !totalMatches) {
                    if (offset > 0) {
                        restart = true;  // not the bytes we asked for: start again from 0
                    } else {
                        answerError = DownloadError(DownloadErrorKind::badResponse, "unexpected range", 416);
                    }
                    return false;
                }
                if (totalBytes_ <= 0 && cr.total > 0) totalBytes_ = cr.total;
                answerEnd = cr.end;
            } else {
                offset = 0;
                overlap.clear();
                if (auto cl = t.header("content-length"))
                    if (auto n = parseInteger(*cl)) {
                        // Another length than the probe saw: another file.
                        if (probe.totalBytes > 0 && *n != probe.totalBytes) {
                            fileChanged = true;
                            return false;
                        }
                        totalBytes_ = *n;
                    }
            }
            return openStreamTarget(*r, probe, offset, overlap, planBeforeFirstWrite);
        };
        startRequest(*r);
        runUntil([&] { return r->http->finished; });
        releaseRequest(*r);

        if (!r->http->responseHandled && r->http->status == 416 && offset > 0 && !stopRequested_) restart = true;
        if (restart && !stopRequested_) {
            if (++restarts >= 2) throw DownloadError(DownloadErrorKind::other, "range restart failed");
            offset = 0;
            continuing = false;
            deleteRegularFile(part);
            continue;
        }
        if (r->document) {
            // Nothing of the page is kept: a fresh file held none of its bytes yet.
            if (offset < 1) {
                deleteRegularFile(part);
                deleteMetaFile(savePath_);
            }
            throw DownloadError(DownloadErrorKind::notAFile, "an HTML document instead of the file");
        }
        if ((fileChanged || r->overlapMismatch) && !stopRequested_) throw ServerFileChanged{};
        if (answerError) throw *answerError;
        // A server that hands out a file in pieces: a range that arrived whole but ended
        // before the file goes on from its next byte, as no failure.
        if (const auto next = nextPieceOffset(*r, answerEnd); next && *next > offset) {
            offset = *next;
            continuing = true;
            continue;
        }
        concludeStream(*r);
        return;
    }
}

void DownloadWorker::checkFirstWindow(const QString& file, qint64 held) {
    const qint64 n = std::min(held, kResumeOverlapBytes);
    const auto mine = n > 0 ? readFileBytes(file, 0, n) : std::nullopt;
    if (!mine) return;
    auto r = newRequest({"Range: bytes=0-" + std::to_string(n - 1)});
    size_t compared = 0;
    bool differs = false;
    r->http->onResponse = [&](HttpTransfer& t) {
        // An answer that is no part of the file is left to the transfer's own request to refuse.
        if ((t.status != 200 && t.status != 206) || encodedAnswer(t) || declaresDocument(t, mediaExpected_))
            return false;
        if (t.status == 206 && parseContentRange(t.header("content-range")).start.value_or(-1) != 0) return false;
        return true;
    };
    r->http->onBody = [&](HttpTransfer&, const char* data, size_t len) -> size_t {
        const size_t take = std::min(len, mine->size() - compared);
        if (std::memcmp(data, mine->data() + compared, take) != 0) {
            differs = true;
            return 0;
        }
        compared += take;
        markActivity();
        return take == len ? len : 0;  // the rest of a whole answer is not read
    };
    startRequest(*r);
    runUntil([&] { return r->http->finished; });
    releaseRequest(*r);
    if (differs && !stopRequested_) throw ServerFileChanged{};
}

std::optional<qint64> DownloadWorker::nextPieceOffset(const Request& r, std::optional<qint64> answerEnd) const {
    if (!answerEnd || totalBytes_ <= 0 || *answerEnd + 1 >= totalBytes_ || stopRequested_ || r.writeErrno ||
        r.stopped || r.excess || !r.http->responseHandled || r.http->result != CURLE_OK)
        return std::nullopt;
    // Exactly the bytes the answer named reached the file.
    if (regularFileLength(streamPath()) != *answerEnd + 1) return std::nullopt;
    return *answerEnd + 1;
}

bool DownloadWorker::openStreamTarget(Request& r, const ProbeResult& probe, qint64 offset, const std::string& overlap,
                                      bool planBeforeFirstWrite) {
    if (stopRequested_) return false;
    // A known length that the volume cannot hold beside the reserve fails before a byte is written.
    if (totalBytes_ > 0 && belowDiskReserve(savePath_, diskReserve_, totalBytes_ - offset)) {
        r.writeErrno = ENOSPC;
        return false;
    }
    streamReceived_ = offset;
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (offset < 1 ? O_TRUNC : O_APPEND);
    r.fd = ::open(nativePath(streamPath()).c_str(), flags, 0644);
    if (r.fd < 0) {
        r.writeErrno = errno ? errno : EIO;
        return false;
    }
    markActivity();
    // Going on after the probe's first bytes, or with the next piece of the file, is no new start.
    if (!streamStarted_) sendWorkerEvent(WorkerStarted{offset, totalBytes_, offset > 0, 1});
    streamStarted_ = true;
    startProgressReports([this] { return streamReceived_; });
    if (totalBytes_ > 0) {
        r.budget = totalBytes_ - offset;
        r.failOnExcess = true;
    }
    r.onChunk = [this](qint64 n) { streamReceived_ += n; };
    r.sniffDocument = offset < 1;
    r.overlap = overlap;
    if (planBeforeFirstWrite) r.writePlan = [this, probe] { writeMetaFile(savePath_, url_, probe, {}); };
    return true;
}

void DownloadWorker::concludeStream(Request& r) {
    if (!r.http->responseHandled || (r.http->rejected && r.fd < 0 && !r.writeErrno && !stopRequested_)) {
        if (r.http->rejected && r.http->status >= 400)
            throw DownloadError(DownloadErrorKind::badResponse, "error status", int(r.http->status));
        if (!stopRequested_) throw transferError(r);
    }
    stopWorkerTimers();
    const PumpOutcome outcome = stopRequested_ && !stalled_ && !r.writeErrno ? PumpOutcome::stopped : pumpOutcome(r);

    if (stalled_) {
        sendFinalEvent(WorkerFailed{bytesOnDisk(), totalBytes_, DownloadTexts::noResponse});
        return;
    }
    if (outcome == PumpOutcome::stopped) {
        reportWorkerPaused(bytesOnDisk());
        return;
    }
    if (r.excess) {
        // More bytes than the known size: what is on disk cannot be trusted.
        deleteRegularFile(streamPath());
        sendFinalEvent(WorkerFailed{0, totalBytes_, DownloadTexts::serverError});
        return;
    }
    const qint64 received = bytesOnDisk();
    if (received <= 0 && mediaExpected_) {
        // Nothing at all where a film was expected: the link no longer serves it.
        deleteRegularFile(streamPath());
        deleteMetaFile(savePath_);
        sendFinalEvent(WorkerFailed{0, totalBytes_, DownloadTexts::notAFile});
        return;
    }
    if (totalBytes_ > 0 && received < totalBytes_) {
        sendFinalEvent(WorkerFailed{received, totalBytes_, DownloadTexts::endedEarly});
        return;
    }
    finishStreamFile();
    sendFinalEvent(WorkerDone{received, totalBytes_ > 0 ? totalBytes_ : received, 1});
}

void DownloadWorker::finishStreamFile() {
    // Only a whole file takes the target's name; then its plan has served.
    if (!finishInPlaceFile(savePath_, -1))
        throw DownloadError(DownloadErrorKind::fileSystem, "the finished file could not take its name");
    deleteMetaFile(savePath_);
}

}  // namespace downloads
