#pragma once

// The files of one download, all named after the target path: the target, the
// file its segments are written into in place (target + ".part", as long as the
// target, renamed to it once complete; a single stream's bytes wait there too,
// renamed once whole) and the plan (target + ".kvdl", JSON
// {url, total, signature, layout, segments}, each segment with the bytes of it
// that have reached the disk). Downloads begun by earlier versions keep one part
// per segment (target + ".part0" .. ".part7", joined at the end) and a plan
// without a layout. Used inside the worker thread.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace downloads {

struct ProbeResult {
    qint64 totalBytes = -1;  // -1 unknown
    bool supportsRanges = false;
    std::optional<QString> etag;
    std::optional<QString> lastModified;
};

struct DownloadSegment {
    int index = 0;
    qint64 start = 0;
    qint64 end = 0;  // inclusive
    QString partPath;
    qint64 received = 0;
    // Where the segment's first byte lies in partPath: its start in the shared
    // file, 0 in a part of its own.
    qint64 partOffset = 0;
    bool inPlace = false;  // partPath is the file all segments share

    qint64 size() const { return end - start + 1; }
    bool isSegmentComplete() const { return received >= size(); }
};

inline constexpr int kMaxSegments = 8;
inline constexpr qint64 kSegmentedMinimumBytes = 4 * 1024 * 1024;
// The first request of a fresh start asks for this many bytes: a file no larger
// arrives whole in its answer, a larger one's first bytes begin the file.
inline constexpr qint64 kCarriedFileBytes = 256 * 1024;

// A path as the file system calls take it.
std::string nativePath(const QString& path);

// The extensions of the films the client downloads, in lower case.
const QStringList& videoExtensions();
// Whether a target names a film by its extension: its answer must then be a film's bytes.
bool namesMediaFile(const QString& savePath);

QString partPathFor(const QString& savePath, int index);
// The file the segments of a plan share until it is complete.
QString inPlacePathFor(const QString& savePath);
QString metaPathFor(const QString& savePath);
// Where a plan is written before it replaces the one in use.
QString metaTempPathFor(const QString& savePath);
// etag, "|", last-modified, "|", total ("" for a missing header).
QString segmentSignature(const ProbeResult& probe);
qint64 segmentsReceivedTotal(const std::vector<DownloadSegment>& segments);

// The plan for a new transfer: min(segmentCount, whole MiB of total held in 1..8)
// segments of total / count bytes, the last taking the remainder.
std::vector<DownloadSegment> planSegmentLayout(const QString& savePath, qint64 total, int segmentCount);
// The same segments written in place, each at its offset into inPlacePathFor(savePath).
std::vector<DownloadSegment> planInPlaceLayout(const QString& savePath, qint64 total, int segmentCount);
// Creates the shared file of an in-place plan with the total length, its blocks
// reserved where the file system can (bytes already in it stay); errno on failure, 0 on success.
int prepareInPlaceFile(const QString& savePath, qint64 total);
// The bytes the file system holds reserved for a file (0 when missing).
qint64 allocatedFileBytes(const QString& path);
// Flushes the shared file's data to the disk, then replaces the plan by one that
// holds each segment's received bytes: the record never claims more than the disk
// holds. false (the older record stays) when either step fails.
bool recordInPlaceProgress(const QString& savePath, const QString& url, const ProbeResult& probe,
                           const std::vector<DownloadSegment>& segments);
// Renames the complete shared file to the target; true when it had the total length.
bool finishInPlaceFile(const QString& savePath, qint64 total);
// Writes the plan file (replacing an older one) and flushes it; false on failure.
bool writeMetaFile(const QString& savePath, const QString& url, const ProbeResult& probe,
                   const std::vector<DownloadSegment>& segments);
// The same without the flush: answers the plan file still open for the caller to
// flush and close, -1 when it could not be written.
int writeMetaFileUnflushed(const QString& savePath, const QString& url, const ProbeResult& probe,
                           const std::vector<DownloadSegment>& segments);
// The stored plan with each part's length (in place: each segment's recorded bytes,
// none without the shared file), when it matches the probe (total, signature) and
// tiles the file; a part longer than its segment is deleted.
std::optional<std::vector<DownloadSegment>> loadReusableSegments(const QString& savePath, const ProbeResult& probe);
// The bytes the parts of the stored plan hold (each counted up to its segment's
// size), 0 without a readable plan; changes nothing on disk.
qint64 keptSegmentBytes(const QString& savePath);
// Renames the first part to the target and appends the others (deleting each);
// true when the target then has the total length (or the total is unknown).
bool mergeSegmentParts(const QString& savePath, const std::vector<DownloadSegment>& segments, qint64 total);
// The `signature` of the plan file, none when there is no readable one.
std::optional<QString> readMetaSignature(const QString& savePath);
void deleteMetaFile(const QString& savePath);
// The parts 0..7, the shared file (unless kept: there a single stream's bytes wait)
// and the plan file (with its replacement being written); nothing else. The plan goes
// last: a shared file is never left without the plan that says what it holds.
void deleteSegmentArtifacts(const QString& savePath, bool keepSharedFile = false);
// Whether a readable plan of segments lies beside the target (a single stream's plan has none).
bool hasSegmentPlan(const QString& savePath);
// The length of a single stream's part file (the shared file's name without a segment
// plan beside it); -1 when there is none.
qint64 streamPartLength(const QString& savePath);

// A file as a run left it: its length (-1: absent) and modification time.
struct FileStamp {
    qint64 size = -1;
    qint64 modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp fileStamp(const QString& path);
// Records in the plan (key `left`) how the target was when a run stopped, so that the
// next run can tell the file it wrote from one put there since. A missing plan gets
// one holding only the record.
void recordLeftTarget(const QString& savePath);
// The record, none when the plan has none (older plans, a run that was killed).
std::optional<FileStamp> leftTargetRecord(const QString& savePath);

// File helpers (no exceptions): length of a regular file, -1 when missing or not one.
qint64 regularFileLength(const QString& path);
// Deletes path when it is a regular file or a link (never a folder); false on failure.
bool deleteRegularFile(const QString& path);

}  // namespace downloads
