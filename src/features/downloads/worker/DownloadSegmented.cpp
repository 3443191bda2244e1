#include "features/downloads/worker/DownloadWorker.h"

#include "features/downloads/worker/SegmentProgressRecorder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace downloads {

namespace {

// Whether a 206 answer carries exactly the bytes from `start` of a file of `total` bytes.
bool rangeAnswerMatches(const std::optional<std::string>& header, qint64 start, qint64 total) {
    if (!header) return false;
    const auto space = header->find(' ');
    const auto dash = header->find('-');
    const auto slash = header->rfind('/');
    if (space == std::string::npos || dash == std::string::npos || slash == std::string::npos || dash < space ||
        slash < dash)
        return false;
    const auto first = parseDecimalDigits(header->substr(space + 1, dash - space - 1));
    const auto size = parseDecimalDigits(header->substr(slash + 1));
    return first && *first == start && size && *size == total;
}

// The last byte of a Content-Range ("bytes a-b/t"); none when unreadable.
std::optional<qint64> rangeEnd(const std::optional<std::string>& header) {
    if (!header) return std::nullopt;
    const auto dash = header->find('-');
    const auto slash = header->rfind('/');
    if (dash == std::string::npos || slash == std::string::npos || slash < dash) return std::nullopt;
    return parseDecimalDigits(header->substr(dash + 1, slash - dash - 1));
}

// The total after the "/" of a Content-Range; -1 when unreadable.
qint64 rangeTotal(const std::optional<std::string>& header) {
    if (!header) return -1;
    const auto slash = header->rfind('/');
    if (slash == std::string::npos) return -1;
    return parseDecimalDigits(header->substr(slash + 1)).value_or(-1);
}

}  // namespace

std::vector<DownloadSegment> DownloadWorker::planSegments(const ProbeResult& probe) {
    if (auto reuse = loadReusableSegments(savePath_, probe)) {
        // The record of how a pause left the target holds only until this run writes.
        if (leftTargetRecord(savePath_)) writeMetaFile(savePath_, url_, probe, *reuse);
        return *reuse;
    }
    deleteSegmentArtifacts(savePath_);
    // New plans write every segment at its place in one file: nothing to join at the end.
    auto segments = planInPlaceLayout(savePath_, probe.totalBytes, segmentCount_);
    // Without it the parts just cannot be reused later. Its bytes are in the file
    // before any part's; only the flush to the disk runs beside the first requests.
    const int fd = writeMetaFileUnflushed(savePath_, url_, probe, segments);
    if (fd >= 0) planFlush_.emplace(fd);
    return segments;
}

// One segmented run: every part at once, each attempt a request whose end
// decides the next step; retries wait on one-shot timers.
class DownloadWorker::SegmentedDownload {
public:
    SegmentedDownload(DownloadWorker& worker, const ProbeResult& probe) : w_(worker), probe_(probe) {}
    // Unwinding ends the lanes' threads before it frees a request.
    ~SegmentedDownload();
    void run();

private:
    // Why a segment's answer was not taken; the worker's thread acts on it when
    // the request has ended (the answer is checked on the segment's lane).
    enum class Refusal { none, fileChanged, wholeFile, wrongRange, document };
    struct SegmentRun {
        DownloadSegment* segment = nullptr;
        ReceiveLane* lane = nullptr;  // null: the worker's own loop
        std::atomic<qint64>* progress = nullptr;
        qint64 base = 0;  // the segment's received bytes as the attempt began
        int attempts = 0;
        bool ended = false;
        Refusal refusal = Refusal::none;
        std::optional<qint64> answerEnd;  // the last byte the attempt's 206 said it carries
        bool nextPiece = false;  // the attempt goes on right after the previous answer's bytes
        std::unique_ptr<Request> request;
    };

    bool alreadyWhole();
    void planParts();
    void startProgress();
    void startRuns();
    void startAttempt(SegmentRun& run);
    std::string resumeOverlap(const DownloadSegment& seg) const;
    Refusal refusalOf(HttpTransfer& t, qint64 from) const;
    bool takeResponse(SegmentRun& run, Request& req, qint64 from, const std::string& overlap, HttpTransfer& t);
    void finishAttempt(SegmentRun& run);
    void noteRefusal(SegmentRun& run, const Request& req);
    bool mayRetry(SegmentRun& run, const std::optional<QString>& error, std::optional<PumpOutcome> outcome);
    void waitForRuns();
    // Each segment's bytes that have been written (those of a request in flight counted as it writes).
    std::vector<DownloadSegment> writtenSoFar() const;
    // Records an in-place plan's progress now and then while the runs go on.
    void recordProgressInTime();
    // The last record before the run ends without a whole file: what a resume starts from.
    void keepProgress();
    void conclude();
    // Completes the file once all segments are (renames the shared file, or joins the parts
    // of an earlier version), unless a stop came in between.
    void finishFile(qint64 sum);

    DownloadWorker& w_;
    const ProbeResult& probe_;
    std::string validator_;
    int laneCount_ = 0;
    std::vector<SegmentRun> runs_;
    std::optional<SegmentProgressRecorder> recorder_;  // in place only
    Clock::time_point nextRecord_;
    bool concluded_ = false;
};

void DownloadWorker::downloadSegmented(const ProbeResult& probe) { SegmentedDownload(*this, probe).run(); }

DownloadWorker::SegmentedDownload::~SegmentedDownload() {
    w_.haltReceiveLanes();
    if (concluded_ || !recorder_) return;
    // A kill unwinds the run: what its requests wrote is kept for the resume.
    try {
        for (auto& run : runs_)
            if (run.request) w_.closeRequestFile(*run.request);
        recorder_->recordNow(writtenSoFar());
    } catch (...) {
        // The last periodic record stands.
    }
}

void DownloadWorker::SegmentedDownload::run() {
    if (alreadyWhole()) return;
    planParts();
    // Without validators each continued part compares its last bytes; the file's first
    // bytes are compared once more, so that an edit away from every resume point shows.
    const DownloadSegment& first = w_.segments_.front();
    if (withoutValidators(probe_) && first.start == 0 && first.received > kResumeOverlapBytes)
        w_.checkFirstWindow(first.partPath, first.received);
    startProgress();
    // Before the runs: the lanes' loops outlive every request that ran on them.
    laneCount_ = std::min(w_.receiveThreads_, int(w_.segments_.size())) - 1;
    if (laneCount_ > 0) w_.startReceiveLanes(laneCount_);
    startRuns();
    waitForRuns();
    conclude();
}

bool DownloadWorker::SegmentedDownload::alreadyWhole() {
    w_.totalBytes_ = probe_.totalBytes;
    const qint64 existing = regularFileLength(w_.savePath_);
    if (existing < 0) return false;
    if (w_.totalBytes_ > 0 && existing >= w_.totalBytes_) {
        // A merge that ended after its rename leaves parts no one needs.
        deleteSegmentArtifacts(w_.savePath_);
        w_.sendFinalEvent(WorkerDone{existing, w_.totalBytes_, 1});
        return true;
    }
    deleteRegularFile(w_.savePath_);  // parts are never joined onto an older single-stream file
    return false;
}

void DownloadWorker::SegmentedDownload::planParts() {
    // The probe's answer may have begun the first part of a new plan already.
    const bool planned = !w_.segments_.empty();
    const bool resuming = !planned && regularFileLength(metaPathFor(w_.savePath_)) >= 0;
    if (planned && w_.segments_.front().inPlace) {
        w_.segments_.front().received = std::clamp<qint64>(w_.headBytes_, 0, w_.segments_.front().size());
    } else if (planned) {
        for (auto& s : w_.segments_) s.received = std::clamp<qint64>(regularFileLength(s.partPath), 0, s.size());
    } else {
        w_.segments_ = w_.planSegments(probe_);
    }
    const bool inPlace = w_.segments_.front().inPlace;
    // The blocks the shared file already holds need no more space.
    const qint64 pending = inPlace
        ? w_.totalBytes_ - std::min(w_.totalBytes_, allocatedFileBytes(inPlacePathFor(w_.savePath_)))
        : w_.totalBytes_ - segmentsReceivedTotal(w_.segments_);
    if (belowDiskReserve(w_.savePath_, w_.diskReserve_, pending)) {
        // What cannot fit fails before a part is written; a new plan goes with it.
        w_.planFlush_.reset();
        if (!resuming) deleteSegmentArtifacts(w_.savePath_);
        w_.segments_.clear();
        throw DownloadError(DownloadErrorKind::fileSystem, "not enough free space for the rest of the file");
    }
    if (inPlace) {
        if (const int error = prepareInPlaceFile(w_.savePath_, w_.totalBytes_)) {
            w_.planFlush_.reset();
            if (!resuming) deleteSegmentArtifacts(w_.savePath_);
            w_.segments_.clear();
            throw DownloadError(DownloadErrorKind::fileSystem,
                                std::string("cannot reserve the file: ") + std::strerror(error));
        }
        recorder_.emplace(w_.savePath_, w_.url_, probe_);
        nextRecord_ = Clock::now() + std::chrono::milliseconds(w_.timings_.progressRecordIntervalMs);
    }
    validator_ = probe_.etag && !probe_.etag->isEmpty()          ? probe_.etag->toStdString()
        : probe_.lastModified && !probe_.lastModified->isEmpty() ? probe_.lastModified->toStdString()
                                                                 : std::string();
}

void DownloadWorker::SegmentedDownload::startProgress() {
    const qint64 received = segmentsReceivedTotal(w_.segments_);
    w_.sendWorkerEvent(WorkerStarted{received, w_.totalBytes_, received > w_.headBytes_, int(w_.segments_.size())});
    w_.segmentProgress_ = std::vector<std::atomic<qint64>>(w_.segments_.size());
    for (size_t i = 0; i < w_.segments_.size(); ++i) w_.segmentProgress_[i] = w_.segments_[i].received;
    w_.startProgressReports([&worker = w_] {
        qint64 sum = 0;
        for (const auto& part : worker.segmentProgress_) sum += part.load(std::memory_order_relaxed);
        return sum;
    });
    w_.startStallWatchdog();
}

void DownloadWorker::SegmentedDownload::startRuns() {
    runs_ = std::vector<SegmentRun>(w_.segments_.size());
    for (size_t i = 0; i < runs_.size(); ++i) {
        runs_[i].segment = &w_.segments_[i];
        runs_[i].progress = &w_.segmentProgress_[i];
        // Segments take turns over the worker's thread and the lanes.
        const int lane = int(i % size_t(laneCount_ + 1));
        runs_[i].lane = lane > 0 ? w_.lanes_[size_t(lane - 1)].get() : nullptr;
        startAttempt(runs_[i]);
    }
}

void DownloadWorker::SegmentedDownload::startAttempt(SegmentRun& run) {
    DownloadSegment& seg = *run.segment;
    if (w_.stopRequested_ || seg.isSegmentComplete()) {
        run.ended = true;
        return;
    }
    if (regularFileLength(seg.partPath) < 0) {
        if (seg.inPlace) {
            // The shared file went, and every segment's bytes with it: the run starts again.
            w_.serverFileChanged_ = true;
            w_.requestWorkerStop(false);
            run.ended = true;
            return;
        }
        const int fd = ::open(seg.partPath.toStdString().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0) ::close(fd);
        seg.received = 0;
    }
    run.base = seg.received;
    // The next piece of one answer's file repeats nothing: the bytes before it just arrived.
    std::string overlap = run.nextPiece ? std::string() : resumeOverlap(seg);
    run.nextPiece = false;
    const qint64 from = seg.start + seg.received - qint64(overlap.size());
    run.refusal = Refusal::none;
    run.answerEnd.reset();
    std::vector<std::string> headers = {"Range: bytes=" + std::to_string(from) + "-" + std::to_string(seg.end)};
    // Every part must come from the file the probe saw.
    if (!validator_.empty()) headers.push_back("If-Range: " + validator_);
    run.request = w_.newRequest(headers);
    Request* req = run.request.get();
    // On one receive thread, full blocks go to the writer's thread; with lanes each
    // receive thread writes its own (there the hand-over cost more than it saved).
    req->writeBehind = laneCount_ == 0;
    req->lane = run.lane;
    // Runs on the segment's lane: it touches only this run and its request.
    req->http->onResponse = [this, &run, req, from, overlap = std::move(overlap)](HttpTransfer& t) {
        return takeResponse(run, *req, from, overlap, t);
    };
    req->http->onFinished = [this, &run](HttpTransfer&) { finishAttempt(run); };
    w_.startRequest(*req);
}

// Without validators a continued part first repeats its last bytes on disk, compared
// as they arrive: parts of two versions of the file are never joined.
std::string DownloadWorker::SegmentedDownload::resumeOverlap(const DownloadSegment& seg) const {
    if (seg.received <= 0 || !withoutValidators(probe_)) return {};
    const qint64 n = std::min(seg.received, kResumeOverlapBytes);
    if (auto held = readFileBytes(seg.partPath, seg.partOffset + seg.received - n, n)) return std::move(*held);
    return {};
}

DownloadWorker::SegmentedDownload::Refusal DownloadWorker::SegmentedDownload::refusalOf(HttpTransfer& t,
                                                                                        qint64 from) const {
    const bool otherLength = t.status == 206 && rangeTotal(t.header("content-range")) != w_.totalBytes_;
    if (t.status < 300 && declaresDocument(t, w_.mediaExpected_)) return Refusal::document;
    if (validatorDiffers(probe_, t) || otherLength) return Refusal::fileChanged;
    // Ranges advertised but the whole file sent, or sent compressed: one stream does it.
    if (t.status == 200 || encodedAnswer(t)) return Refusal::wholeFile;
    if (t.status != 206 || !rangeAnswerMatches(t.header("content-range"), from, w_.totalBytes_))
        return Refusal::wrongRange;
    return Refusal::none;
}

bool DownloadWorker::SegmentedDownload::takeResponse(SegmentRun& run, Request& req, qint64 from,
                                                     const std::string& overlap, HttpTransfer& t) {
    run.refusal = refusalOf(t, from);
    if (run.refusal != Refusal::none) {
        w_.requestWorkerStop(false);
        return false;
    }
    const DownloadSegment& seg = *run.segment;
    // In place the segment's own descriptor stands at its next byte, and every write moves it on.
    const int flags =
        seg.inPlace ? O_WRONLY | O_CLOEXEC | O_NOFOLLOW : O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
    req.fd = ::open(seg.partPath.toStdString().c_str(), flags, 0644);
    if (req.fd >= 0 && seg.inPlace && ::lseek(req.fd, off_t(seg.partOffset + seg.received), SEEK_SET) < 0) {
        ::close(req.fd);
        req.fd = -1;
    }
    if (req.fd < 0) {
        req.writeErrno = errno ? errno : EIO;
        return false;
    }
    w_.markActivity();
    run.answerEnd = rangeEnd(t.header("content-range"));
    // The shared file's blocks were reserved for the whole download: they are no more space to find.
    if (seg.inPlace) req.reservedPath = seg.partPath;
    req.budget = run.segment->end - run.segment->start - run.segment->received + 1;
    req.sniffDocument = from == 0;
    req.overlap = overlap;
    req.onChunk = [seg = run.segment, progress = run.progress](qint64 n) {
        seg->received += n;
        progress->store(seg->received, std::memory_order_relaxed);
    };
    return true;
}

void DownloadWorker::SegmentedDownload::finishAttempt(SegmentRun& run) {
    DownloadSegment& seg = *run.segment;
    std::unique_ptr<Request> req = std::move(run.request);
    w_.releaseRequest(*req);
    noteRefusal(run, *req);
    std::optional<PumpOutcome> outcome;
    std::optional<QString> error;
    if (run.refusal == Refusal::none) {
        try {
            if (!req->http->responseHandled && req->http->result == CURLE_OK)
                outcome = PumpOutcome::completed;
            else
                outcome = w_.pumpOutcome(*req);
        } catch (const std::exception& e) {
            error = describeDownloadError(e);
        }
    }
    if (seg.inPlace) {
        // Only what was written counts: bytes taken before a failed write are not in the file.
        seg.received = std::min(run.base + req->bytesWritten(), seg.size());
    } else if (const qint64 len = regularFileLength(seg.partPath); len >= 0) {
        seg.received = std::min(len, seg.size());
    }
    run.progress->store(seg.received, std::memory_order_relaxed);
    // The request object may still be inside libcurl's call stack: free it on the next turn.
    w_.after(0, [r = std::shared_ptr<Request>(std::move(req))] {});

    // A server that hands out a file in pieces: a range that arrived whole but ended
    // before the segment's end goes on from its next byte at once, as no failure.
    if (run.refusal == Refusal::none && !error && outcome == PumpOutcome::completed && !w_.stopRequested_ &&
        !seg.isSegmentComplete() && seg.received > run.base && run.answerEnd &&
        seg.start + seg.received == *run.answerEnd + 1) {
        run.nextPiece = true;
        w_.after(0, [this, &run] {
            if (!run.ended && !run.request) startAttempt(run);
        });
        return;
    }
    if (run.refusal != Refusal::none || !mayRetry(run, error, outcome)) {
        run.ended = true;
        return;
    }
    w_.after(w_.timings_.segmentRetryDelayMs, [this, &run] {
        if (!run.ended && !run.request) startAttempt(run);
    });
}

// A refusal seen in the body (a document, other bytes than the part held) counts
// as one seen in the answer; either stops the whole download.
void DownloadWorker::SegmentedDownload::noteRefusal(SegmentRun& run, const Request& req) {
    if (run.refusal == Refusal::none && req.document) run.refusal = Refusal::document;
    if (run.refusal == Refusal::none && req.overlapMismatch) run.refusal = Refusal::fileChanged;
    if (run.refusal != Refusal::none) w_.requestWorkerStop(false);
    switch (run.refusal) {
    case Refusal::none: break;
    case Refusal::fileChanged: w_.serverFileChanged_ = true; break;
    case Refusal::wholeFile: w_.rangesRefused_ = true; break;
    case Refusal::wrongRange: w_.failureMessage_ = DownloadTexts::cannotResume; break;
    case Refusal::document: w_.failureMessage_ = DownloadTexts::notAFile; break;
    }
}

// Whether a part that ended short gets another attempt; the fourth failed
// attempt of a part fails the download.
bool DownloadWorker::SegmentedDownload::mayRetry(SegmentRun& run, const std::optional<QString>& error,
                                                 std::optional<PumpOutcome> outcome) {
    if (w_.stopRequested_) return false;
    if (!error && (*outcome == PumpOutcome::stopped || run.segment->isSegmentComplete())) return false;
    if (++run.attempts <= 3) return true;
    w_.failureMessage_ = error ? *error : DownloadTexts::endedEarly;
    w_.requestWorkerStop(false);
    return false;
}

// A stop ends the segments that wait for a retry at once.
void DownloadWorker::SegmentedDownload::waitForRuns() {
    w_.runUntil([this] {
        recordProgressInTime();
        const bool anyInFlight =
            std::any_of(runs_.begin(), runs_.end(), [](const SegmentRun& r) { return r.request != nullptr; });
        const bool allEnded = std::all_of(runs_.begin(), runs_.end(), [](const SegmentRun& r) { return r.ended; });
        return allEnded || (w_.stopRequested_ && !anyInFlight);
    });
    w_.oneShots_.clear();
    w_.stopWorkerTimers();
    w_.haltReceiveLanes();
    w_.planFlush_.reset();
    // No record may land after the shared file was renamed or deleted.
    if (recorder_) recorder_->wait();
}

std::vector<DownloadSegment> DownloadWorker::SegmentedDownload::writtenSoFar() const {
    std::vector<DownloadSegment> out = w_.segments_;
    for (size_t i = 0; i < runs_.size() && i < out.size(); ++i)
        if (const auto& req = runs_[i].request)
            out[i].received = std::min(runs_[i].base + req->bytesWritten(), out[i].size());
    return out;
}

void DownloadWorker::SegmentedDownload::recordProgressInTime() {
    if (!recorder_ || Clock::now() < nextRecord_) return;
    // Counted before the flush begins, so the record never runs ahead of the disk.
    if (recorder_->recordBeside(writtenSoFar()))
        nextRecord_ = Clock::now() + std::chrono::milliseconds(w_.timings_.progressRecordIntervalMs);
}

void DownloadWorker::SegmentedDownload::keepProgress() {
    if (recorder_) recorder_->recordNow(w_.segments_);
}

void DownloadWorker::SegmentedDownload::conclude() {
    concluded_ = true;
    const qint64 sum = segmentsReceivedTotal(w_.segments_);
    if (w_.cancelRequested_) return w_.reportWorkerPaused(sum);
    // A run that ends without the whole file leaves the record its resume starts from.
    const bool whole = std::all_of(w_.segments_.begin(), w_.segments_.end(),
                                   [](const DownloadSegment& s) { return s.isSegmentComplete(); });
    if (!w_.serverFileChanged_ && !w_.rangesRefused_ && (!whole || w_.stopRequested_)) keepProgress();
    if (w_.userStopRequested_) return w_.reportWorkerPaused(sum);
    if (w_.serverFileChanged_) throw ServerFileChanged{};
    if (w_.rangesRefused_) {
        w_.drainCommands();
        if (w_.userStopRequested_) return w_.reportWorkerPaused(sum);
        w_.resetForRestart();
        ProbeResult whole = probe_;
        whole.supportsRanges = false;
        return w_.downloadSingleStream(whole);
    }
    if (w_.stalled_) return w_.sendFinalEvent(WorkerFailed{sum, w_.totalBytes_, DownloadTexts::noResponse});
    if (w_.failureMessage_) return w_.sendFinalEvent(WorkerFailed{sum, w_.totalBytes_, *w_.failureMessage_});
    if (w_.stopRequested_) return w_.reportWorkerPaused(sum);
    finishFile(sum);
}

void DownloadWorker::SegmentedDownload::finishFile(qint64 sum) {
    if (!std::all_of(w_.segments_.begin(), w_.segments_.end(),
                     [](const DownloadSegment& s) { return s.isSegmentComplete(); }))
        return w_.sendFinalEvent(WorkerFailed{sum, w_.totalBytes_, DownloadTexts::endedEarly});
    w_.drainCommands();
    if (w_.userStopRequested_) {
        keepProgress();
        return w_.reportWorkerPaused(sum);
    }
    const bool finished = w_.segments_.front().inPlace ? finishInPlaceFile(w_.savePath_, w_.totalBytes_)
                                                       : mergeSegmentParts(w_.savePath_, w_.segments_, w_.totalBytes_);
    if (finished) {
        deleteMetaFile(w_.savePath_);
        const qint64 received = w_.bytesOnDisk();
        const qint64 total = w_.totalBytes_ > 0 ? w_.totalBytes_ : received;
        return w_.sendFinalEvent(WorkerDone{received, total, int(w_.segments_.size())});
    }
    keepProgress();
    w_.sendFinalEvent(WorkerFailed{sum, w_.totalBytes_, DownloadTexts::mergeFailed});
}

}  // namespace downloads
