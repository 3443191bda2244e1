#pragma once

// The files of one download, all named after the target path: the target,
// its parts (target + ".part0" .. ".part7") and the plan (target + ".kvdl",
// JSON {url, total, signature, segments}). Used inside the worker thread.

#include <QString>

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

QString partPathFor(const QString& savePath, int index);
QString metaPathFor(const QString& savePath);
// etag, "|", last-modified, "|", total ("" for a missing header).
QString segmentSignature(const ProbeResult& probe);
qint64 segmentsReceivedTotal(const std::vector<DownloadSegment>& segments);

// The plan for a new transfer: min(segmentCount, whole MiB of total held in 1..8)
// segments of total / count bytes, the last taking the remainder.
std::vector<DownloadSegment> planSegmentLayout(const QString& savePath, qint64 total, int segmentCount);
// Writes the plan file (replacing an older one) and flushes it; false on failure.
bool writeMetaFile(const QString& savePath, const QString& url, const ProbeResult& probe,
                   const std::vector<DownloadSegment>& segments);
// The same without the flush: answers the plan file still open for the caller to
// flush and close, -1 when it could not be written.
int writeMetaFileUnflushed(const QString& savePath, const QString& url, const ProbeResult& probe,
                           const std::vector<DownloadSegment>& segments);
// The stored plan with each part's length, when it matches the probe (total,
// signature) and tiles the file; a part longer than its segment is deleted.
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
// The plan file and the parts 0..7; nothing else.
void deleteSegmentArtifacts(const QString& savePath);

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
