#include "features/downloads/worker/DownloadWorker.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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
    auto segments = planSegmentLayout(savePath_, probe.totalBytes, segmentCount_);
    // Without it the parts just cannot be reused later. Its bytes are in the file
    // before any part's; only the flush to the disk runs beside the first requests.
    const int fd = writeMetaFileUnflushed(savePath_, url_, probe, segments);
    if (fd >= 0) planFlush_.emplace(fd);
    return segments;
}

void DownloadWorker::downloadSegmented(const ProbeResult& probe) {
    totalBytes_ = probe.totalBytes;
    const qint64 existing = regularFileLength(savePath_);
    if (existing >= 0) {
        if (totalBytes_ > 0 && existing >= totalBytes_) {
            // A merge that ended after its rename leaves parts no one needs.
            deleteSegmentArtifacts(savePath_);
            sendFinalEvent(WorkerDone{existing, totalBytes_, 1});
            return;
        }
        deleteRegularFile(savePath_);  // parts are never joined onto an older single-stream file
    }
    const bool resuming = regularFileLength(metaPathFor(savePath_)) >= 0;
    segments_ = planSegments(probe);
    if (belowDiskReserve(savePath_, diskReserve_, totalBytes_ - segmentsReceivedTotal(segments_))) {
        // What cannot fit fails before a part is written; a new plan goes with it.
        planFlush_.reset();
        if (!resuming) deleteSegmentArtifacts(savePath_);
        segments_.clear();
        throw DownloadError(DownloadErrorKind::fileSystem, "not enough free space for the rest of the file");
    }
    const int count = int(segments_.size());
    const std::string validator = probe.etag && !probe.etag->isEmpty() ? probe.etag->toStdString()
        : probe.lastModified && !probe.lastModified->isEmpty()         ? probe.lastModified->toStdString()
                                                                       : std::string();
    sendWorkerEvent(
        WorkerStarted{segmentsReceivedTotal(segments_), totalBytes_, segmentsReceivedTotal(segments_) > 0, count});
    segmentProgress_ = std::vector<std::atomic<qint64>>(segments_.size());
    for (size_t i = 0; i < segments_.size(); ++i) segmentProgress_[i] = segments_[i].received;
    startProgressReports([this] {
        qint64 sum = 0;
        for (const auto& received : segmentProgress_) sum += received.load(std::memory_order_relaxed);
        return sum;
    });
    startStallWatchdog();

    // Why a segment's answer was not taken; the worker's thread acts on it when
    // the request has ended (the answer is checked on the segment's lane).
    enum class Refusal { none, fileChanged, wholeFile, wrongRange, document };
    // downloadOneSegment, for every segment at once: each attempt is a request
    // whose end decides the next step; retries wait on one-shot timers.
    struct SegmentRun {
        DownloadSegment* segment = nullptr;
        ReceiveLane* lane = nullptr;  // null: the worker's own loop
        std::atomic<qint64>* progress = nullptr;
        int attempts = 0;
        bool ended = false;
        Refusal refusal = Refusal::none;
        std::unique_ptr<Request> request;
    };
    // Before the runs: the lanes' loops outlive every request that ran on them.
    const int lanes = std::min(receiveThreads_, count) - 1;
    if (lanes > 0) startReceiveLanes(lanes);
    std::vector<SegmentRun> runs(segments_.size());
    // After the runs: unwinding ends the lanes' threads before it frees a request.
    struct LaneHalt {
        DownloadWorker& worker;
        ~LaneHalt() { worker.haltReceiveLanes(); }
    } laneHalt{*this};
    std::function<void(SegmentRun&)> startAttempt;
    std::function<void(SegmentRun&)> finishAttempt;

    startAttempt = [&](SegmentRun& run) {
        DownloadSegment& seg = *run.segment;
        if (stopRequested_ || seg.isSegmentComplete()) {
            run.ended = true;
            return;
        }
        if (regularFileLength(seg.partPath) < 0) {
            const int fd =
                ::open(seg.partPath.toStdString().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
            if (fd >= 0) ::close(fd);
            seg.received = 0;
        }
        // Without validators a continued part first repeats its last bytes on disk, compared
        // as they arrive: parts of two versions of the file are never joined.
        std::string overlap;
        if (seg.received > 0 && withoutValidators(probe)) {
            const qint64 n = std::min(seg.received, kResumeOverlapBytes);
            if (auto held = readFileBytes(seg.partPath, seg.received - n, n)) overlap = std::move(*held);
        }
        const qint64 from = seg.start + seg.received - qint64(overlap.size());
        run.refusal = Refusal::none;
        std::vector<std::string> headers = {"Range: bytes=" + std::to_string(from) + "-" + std::to_string(seg.end)};
        // Every part must come from the file the probe saw.
        if (!validator.empty()) headers.push_back("If-Range: " + validator);
        run.request = newRequest(headers);
        Request* req = run.request.get();
        // On one receive thread, full blocks go to the writer's thread; with lanes each
        // receive thread writes its own (there the hand-over cost more than it saved).
        req->writeBehind = lanes == 0;
        req->lane = run.lane;
        // Runs on the segment's lane: it touches only this run and its request.
        req->http->onResponse = [this, &run, &probe, req, from, overlap = std::move(overlap)](HttpTransfer& t) {
            const bool otherLength = t.status == 206 && rangeTotal(t.header("content-range")) != totalBytes_;
            if (t.status < 300 && declaresDocument(t))
                run.refusal = Refusal::document;
            else if (validatorDiffers(probe, t) || otherLength)
                run.refusal = Refusal::fileChanged;
            else if (t.status == 200 || encodedAnswer(t))
                // Ranges advertised but the whole file sent, or sent compressed: one stream does it.
                run.refusal = Refusal::wholeFile;
            else if (t.status != 206 || !rangeAnswerMatches(t.header("content-range"), from, totalBytes_))
                run.refusal = Refusal::wrongRange;
            if (run.refusal != Refusal::none) {
                requestWorkerStop(false);
                return false;
            }
            req->fd = ::open(run.segment->partPath.toStdString().c_str(),
                             O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
            if (req->fd < 0) {
                req->writeErrno = errno ? errno : EIO;
                return false;
            }
            markActivity();
            req->budget = run.segment->end - run.segment->start - run.segment->received + 1;
            req->sniffDocument = from == 0;
            req->overlap = overlap;
            req->onChunk = [seg = run.segment, progress = run.progress](qint64 n) {
                seg->received += n;
                progress->store(seg->received, std::memory_order_relaxed);
            };
            return true;
        };
        req->http->onFinished = [&finishAttempt, &run](HttpTransfer&) { finishAttempt(run); };
        startRequest(*req);
    };

    finishAttempt = [&](SegmentRun& run) {
        DownloadSegment& seg = *run.segment;
        std::unique_ptr<Request> req = std::move(run.request);
        releaseRequest(*req);
        std::optional<PumpOutcome> outcome;
        std::optional<QString> error;
        if (run.refusal == Refusal::none && req->document) run.refusal = Refusal::document;
        if (run.refusal == Refusal::none && req->overlapMismatch) run.refusal = Refusal::fileChanged;
        if (run.refusal != Refusal::none) requestWorkerStop(false);
        switch (run.refusal) {
        case Refusal::none: break;
        case Refusal::fileChanged: serverFileChanged_ = true; break;
        case Refusal::wholeFile: rangesRefused_ = true; break;
        case Refusal::wrongRange: failureMessage_ = DownloadTexts::cannotResume; break;
        case Refusal::document: failureMessage_ = DownloadTexts::notAFile; break;
        }
        if (run.refusal == Refusal::none) {
            try {
                if (!req->http->responseHandled && req->http->result == CURLE_OK)
                    outcome = PumpOutcome::completed;
                else
                    outcome = pumpOutcome(*req);
            } catch (const std::exception& e) {
                error = describeDownloadError(e);
            }
        }
        const qint64 len = regularFileLength(seg.partPath);
        if (len >= 0) seg.received = std::min(len, seg.size());
        run.progress->store(seg.received, std::memory_order_relaxed);
        // The request object may still be inside libcurl's call stack: free it on the next turn.
        after(0, [r = std::shared_ptr<Request>(std::move(req))] {});

        if (run.refusal != Refusal::none) {
            run.ended = true;
            return;
        }
        if (error) {
            if (stopRequested_) {
                run.ended = true;
                return;
            }
            if (++run.attempts > 3) {
                failureMessage_ = *error;
                requestWorkerStop(false);
                run.ended = true;
                return;
            }
        } else {
            if (*outcome == PumpOutcome::stopped || seg.isSegmentComplete() || stopRequested_) {
                run.ended = true;
                return;
            }
            if (++run.attempts > 3) {
                failureMessage_ = DownloadTexts::endedEarly;
                requestWorkerStop(false);
                run.ended = true;
                return;
            }
        }
        after(timings_.segmentRetryDelayMs, [&startAttempt, &run] {
            if (!run.ended && !run.request) startAttempt(run);
        });
    };

    for (size_t i = 0; i < runs.size(); ++i) {
        runs[i].segment = &segments_[i];
        runs[i].progress = &segmentProgress_[i];
        // Segments take turns over the worker's thread and the lanes.
        const int lane = int(i % size_t(lanes + 1));
        runs[i].lane = lane > 0 ? lanes_[size_t(lane - 1)].get() : nullptr;
        startAttempt(runs[i]);
    }
    // A stop ends the segments that wait for a retry at once.
    runUntil([&] {
        const bool anyInFlight =
            std::any_of(runs.begin(), runs.end(), [](const SegmentRun& r) { return r.request != nullptr; });
        const bool allEnded = std::all_of(runs.begin(), runs.end(), [](const SegmentRun& r) { return r.ended; });
        return allEnded || (stopRequested_ && !anyInFlight);
    });
    oneShots_.clear();
    stopWorkerTimers();
    haltReceiveLanes();
    planFlush_.reset();

    const qint64 sum = segmentsReceivedTotal(segments_);
    if (cancelRequested_ || userStopRequested_) {
        reportWorkerPaused(sum);
        return;
    }
    if (serverFileChanged_) throw ServerFileChanged{};
    if (rangesRefused_) {
        drainCommands();
        if (userStopRequested_) {
            reportWorkerPaused(sum);
            return;
        }
        resetForRestart();
        ProbeResult whole = probe;
        whole.supportsRanges = false;
        downloadSingleStream(whole);
        return;
    }
    if (stalled_) {
        sendFinalEvent(WorkerFailed{sum, totalBytes_, DownloadTexts::noResponse});
        return;
    }
    if (failureMessage_) {
        sendFinalEvent(WorkerFailed{sum, totalBytes_, *failureMessage_});
        return;
    }
    if (stopRequested_) {
        reportWorkerPaused(sum);
        return;
    }
    if (!std::all_of(segments_.begin(), segments_.end(),
                     [](const DownloadSegment& s) { return s.isSegmentComplete(); })) {
        sendFinalEvent(WorkerFailed{sum, totalBytes_, DownloadTexts::endedEarly});
        return;
    }
    drainCommands();
    if (userStopRequested_) {
        reportWorkerPaused(sum);
        return;
    }
    if (mergeSegmentParts(savePath_, segments_, totalBytes_)) {
        deleteMetaFile(savePath_);
        const qint64 received = bytesOnDisk();
        sendFinalEvent(WorkerDone{received, totalBytes_ > 0 ? totalBytes_ : received, count});
        return;
    }
    sendFinalEvent(WorkerFailed{sum, totalBytes_, DownloadTexts::mergeFailed});
}
