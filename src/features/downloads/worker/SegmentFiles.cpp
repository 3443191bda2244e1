/*
 * Keeps a download's state on disk beside its target: it plans the byte ranges, writes and reads
 * back the plan file, and turns finished parts into the target. A layout is saved as JSON through
 * planText and comes back through readStoredPlan, which refuses segments that do not tile the
 * file. loadReusableSegments then weighs that plan against a fresh probe to find how much of each
 * segment can be kept. An in-place plan ends with the rename in finishInPlaceFile, one with
 * separate parts in mergeSegmentParts. The functions meet only through file names derived from
 * savePath, so a download must keep the same path throughout.
 */
#include "features/downloads/worker/SegmentFiles.h"

#include "core/JsonLimits.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace downloads {

std::string nativePath(const QString& p) { return p.toStdString(); }

const QStringList& videoExtensions() {
    static const QStringList exts = {QStringLiteral("mkv"),  QStringLiteral("mp4"), QStringLiteral("avi"),
                                     QStringLiteral("webm"), QStringLiteral("mov"), QStringLiteral("m4v")};
    return exts;
}

bool namesMediaFile(const QString& savePath) {
    const qsizetype dot = savePath.lastIndexOf(u'.');
    // A slash after the last dot means the dot belongs to a folder: "/a.mkv/clip" has no
    // extension, while "/a/Clip.MKV" is lowered to "mkv" and matches.
    if (dot < 0 || savePath.indexOf(u'/', dot) >= 0) return false;
    return videoExtensions().contains(savePath.mid(dot + 1).toLower());
}

namespace {

// A single write may take fewer bytes than asked, so the loop advances by what was taken. On
// false, a first portion of the data may already be in the file.
bool writeAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += w;
        n -= size_t(w);
    }
    return true;
}

std::optional<std::string> readSmallFile(const QString& path) {
    // O_NOFOLLOW makes the open fail when the plan's name is a symbolic link, so a link there
    // reads as no plan.
    const int fd = ::open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    std::string out;
    char buf[16384];
    for (;;) {
        const ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (r == 0) break;
        out.append(buf, size_t(r));
        // The check follows each append: exactly 1048576 bytes still pass, and the string never
        // grows more than one 16 KiB read beyond that.
        if (out.size() > (1u << 20)) {  // a plan is tiny; anything this big is not one
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return out;
}

// Appends the whole of src to the open dst (at its end).
bool appendFile(int dst, const QString& src) {
    const int in = ::open(nativePath(src).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) return false;
    off_t outOffset = ::lseek(dst, 0, SEEK_END);
    if (outOffset < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    bool useCopyRange = true;
    std::vector<char> buf;
    for (;;) {
        if (useCopyRange) {
            // The null input offset lets the position of in advance by itself, so the read loop
            // below can take over where the copying stopped. The output goes by outOffset instead,
            // and the position of dst stays where it was.
            const ssize_t c = ::copy_file_range(in, nullptr, dst, &outOffset, 1 << 30, 0);
            if (c > 0) continue;
            if (c == 0) break;
            if (errno == EINTR) continue;
            // These errors mean the kernel or file system cannot copy between this pair of files,
            // not that the data is bad, so plain read and write take over for the rest.
            if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF) {
                useCopyRange = false;
                // copy_file_range moved only outOffset. Without this seek, a fallback after 1 GiB
                // had been copied would write over that gigabyte from the old end of dst.
                if (::lseek(dst, outOffset, SEEK_SET) < 0) {
                    ok = false;
                    break;
                }
                continue;
            }
            ok = false;
            break;
        }
        if (buf.empty()) buf.resize(1 << 20);
        const ssize_t r = ::read(in, buf.data(), buf.size());
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            ok = false;
            break;
        }
        if (r == 0) break;
        if (!writeAll(dst, buf.data(), size_t(r))) {
            ok = false;
            break;
        }
    }
    ::close(in);
    return ok;
}

}  // namespace

QString partPathFor(const QString& savePath, int index) {
    return savePath + QStringLiteral(".part") + QString::number(index);
}
QString inPlacePathFor(const QString& savePath) { return savePath + QStringLiteral(".part"); }
QString metaPathFor(const QString& savePath) { return savePath + QStringLiteral(".kvdl"); }
QString metaTempPathFor(const QString& savePath) { return savePath + QStringLiteral(".kvtmp"); }

// An etag of abc, no last-modified and a total of 100 give "abc||100". Stored signatures are
// compared as whole strings, so changing this format makes existing plans unusable.
QString segmentSignature(const ProbeResult& p) {
    return p.etag.value_or(QString()) + QLatin1Char('|') + p.lastModified.value_or(QString()) + QLatin1Char('|') +
        QString::number(p.totalBytes);
}

qint64 segmentsReceivedTotal(const std::vector<DownloadSegment>& segments) {
    qint64 sum = 0;
    for (const auto& s : segments) sum += s.received;
    return sum;
}

qint64 regularFileLength(const QString& path) {
    struct stat st {};
    // lstat looks at the name itself, so a link counts as no regular file even when it points to
    // one.
    if (::lstat(nativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return qint64(st.st_size);
}

// A file that is already gone counts as deleted, also when it vanishes between the lstat and the
// unlink. For a link, the link goes and its target stays.
bool deleteRegularFile(const QString& path) {
    struct stat st {};
    if (::lstat(nativePath(path).c_str(), &st) != 0) return errno == ENOENT;
    if (S_ISDIR(st.st_mode)) return false;
    return ::unlink(nativePath(path).c_str()) == 0 || errno == ENOENT;
}

std::vector<DownloadSegment> planSegmentLayout(const QString& savePath, qint64 total, int segmentCount) {
    // Below 1 MiB the quotient is 0 and is raised to 1, so the division by count further down
    // cannot be by zero. With 5 MiB and 8 segments asked for, this gives 5 and so does count.
    const qint64 perMiB = std::clamp<qint64>(total / 1048576, 1, kMaxSegments);
    const int count = int(std::max<qint64>(1, std::min<qint64>(std::clamp(segmentCount, 1, kMaxSegments), perMiB)));
    const qint64 size = total / count;
    std::vector<DownloadSegment> out;
    for (int j = 0; j < count; ++j) {
        DownloadSegment s;
        s.index = j;
        s.start = size * j;
        // Ends are inclusive, and the last segment takes what the division left over. For 10485763
        // bytes in 4 segments, size is 2621440: the first covers 0..2621439 and the last
        // 7864320..10485762, three bytes more than the others.
        s.end = j == count - 1 ? total - 1 : size * (j + 1) - 1;
        s.partPath = partPathFor(savePath, j);
        out.push_back(s);
    }
    return out;
}

std::vector<DownloadSegment> planInPlaceLayout(const QString& savePath, qint64 total, int segmentCount) {
    std::vector<DownloadSegment> out = planSegmentLayout(savePath, total, segmentCount);
    for (auto& s : out) {
        s.partPath = inPlacePathFor(savePath);
        // The shared file is laid out like the target, so a segment's offset in it equals its
        // start; that is why finishing needs a rename and no copy.
        s.partOffset = s.start;
        s.inPlace = true;
    }
    return out;
}

int prepareInPlaceFile(const QString& savePath, qint64 total) {
    // There is no O_TRUNC here: it would wipe the bytes that a resumed plan counts as received.
    const int fd =
        ::open(nativePath(inPlacePathFor(savePath)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return errno ? errno : EIO;
    int error = 0;
    // Reserved blocks keep eight writers from scattering the file, and a full
    // volume shows now rather than part way.
    if (::fallocate(fd, 0, 0, total) != 0) {
        error = errno;
        // Where blocks cannot be reserved, the file is only given its length, leaving holes that
        // fill as segments arrive. It is extended when shorter than total and never cut; a longer
        // file keeps its length, and finishInPlaceFile later refuses it.
        if (error == EOPNOTSUPP || error == ENOSYS || error == EINVAL) {
            struct stat st {};
            error = ::fstat(fd, &st) == 0 && st.st_size < total && ::ftruncate(fd, total) != 0 ? errno : 0;
        }
    }
    ::close(fd);
    return error;
}

qint64 allocatedFileBytes(const QString& path) {
    struct stat st {};
    if (::lstat(nativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    // st_blocks counts units of 512 bytes whatever the block size of the file system. A file with
    // holes therefore reports less than its length.
    return qint64(st.st_blocks) * 512;
}

namespace {

constexpr const char* kInPlaceLayout = "inplace";

// The first segment decides the layout for the whole plan, so in-place segments and separate parts
// must not be mixed in one list.
std::string planText(const QString& url, const ProbeResult& probe, const std::vector<DownloadSegment>& segments) {
    nlohmann::ordered_json doc;
    doc["url"] = url.toStdString();
    doc["total"] = probe.totalBytes;
    doc["signature"] = segmentSignature(probe).toStdString();
    const bool inPlace = !segments.empty() && segments.front().inPlace;
    if (inPlace) doc["layout"] = kInPlaceLayout;
    doc["segments"] = nlohmann::ordered_json::array();
    for (const auto& s : segments) {
        nlohmann::ordered_json o;
        o["index"] = s.index;
        o["start"] = s.start;
        o["end"] = s.end;
        // Only in-place segments need a stored count, since the shared file has its full length
        // from the start. With separate parts, the length of each part is the count.
        if (inPlace) o["received"] = std::clamp<qint64>(s.received, 0, s.size());
        doc["segments"].push_back(std::move(o));
    }
    return doc.dump();
}

// Writes the plan beside it, flushes it and renames it over the plan: a crash
// leaves the older plan or the new one, never a torn one.
bool replacePlanFile(const QString& savePath, const std::string& text) {
    const std::string temp = nativePath(metaTempPathFor(savePath));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;
    // The flush comes before the rename, or a crash could leave the new name on a file whose
    // contents never reached the disk.
    const bool written = writeAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // On failure only the temporary file is removed; the plan in use has not been touched.
    if (!written || ::rename(temp.c_str(), nativePath(metaPathFor(savePath)).c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

// This truncates and rewrites the plan itself, without the temporary file, so a crash midway can
// lose the older plan too. A cut-off document does not parse and is then treated as no plan.
// Exceptions from planText reach the caller here, unlike in writeMetaFile.
int writeMetaFileUnflushed(const QString& savePath, const QString& url, const ProbeResult& probe,
                           const std::vector<DownloadSegment>& segments) {
    const std::string text = planText(url, probe, segments);
    const int fd =
        ::open(nativePath(metaPathFor(savePath)).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return -1;
    if (!writeAll(fd, text.data(), text.size())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeMetaFile(const QString& savePath, const QString& url, const ProbeResult& probe,
                   const std::vector<DownloadSegment>& segments) {
    try {
        return replacePlanFile(savePath, planText(url, probe, segments));
    } catch (...) {
        return false;
    }
}

// The counts in segments must be taken before this call, because bytes that arrive during the
// flush may not be covered by it. Without O_CREAT, a missing shared file gives false and the plan
// stays as it was.
bool recordInPlaceProgress(const QString& savePath, const QString& url, const ProbeResult& probe,
                           const std::vector<DownloadSegment>& segments) {
    // The data first: a record written before its bytes could outlive them in a crash.
    const int fd = ::open(nativePath(inPlacePathFor(savePath)).c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    // The flush works on the file, not on this descriptor, so it also covers what was written
    // through others.
    const bool flushed = ::fdatasync(fd) == 0;
    ::close(fd);
    return flushed && writeMetaFile(savePath, url, probe, segments);
}

bool finishInPlaceFile(const QString& savePath, qint64 total) {
    const QString shared = inPlacePathFor(savePath);
    const qint64 length = regularFileLength(shared);
    // The length cannot show that the transfer is complete, as prepareInPlaceFile sets it before
    // the first byte arrives. The caller must know that every segment is done. A total of 0 or
    // less accepts any length.
    if (length < 0 || (total > 0 && length != total)) return false;
    return ::rename(nativePath(shared).c_str(), nativePath(savePath).c_str()) == 0;
}

namespace {

// A stored plan whose segments tile 0..total-1, as written by writeMetaFile.
struct StoredPlan {
    qint64 total = 0;
    QString signature;
    // In a plan from readStoredPlan this is never empty and is sorted by index; the callers use
    // front() without checking.
    std::vector<DownloadSegment> segments;
};

// Rebuilds the segments from the plan file and gives nothing as soon as one check fails or
// something throws, so callers see a whole plan or none. Paths are derived again from savePath and
// not read from the file.
std::optional<StoredPlan> readStoredPlan(const QString& savePath) {
    try {
        const auto text = readSmallFile(metaPathFor(savePath));
        if (!text) return std::nullopt;
        const auto doc = parseJsonLimitedOrDiscarded(*text);
        if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
        auto total = doc.find("total");
        if (total == doc.end() || !total->is_number()) return std::nullopt;
        StoredPlan plan;
        // A total written as 1048576.0 is accepted as well and loses any fraction; readInt does
        // the same for the segment fields.
        plan.total = total->is_number_float() ? qint64(total->get<double>()) : total->get<qint64>();
        auto sig = doc.find("signature");
        if (sig == doc.end() || !sig->is_string()) return std::nullopt;
        plan.signature = QString::fromStdString(sig->get<std::string>());
        auto segs = doc.find("segments");
        if (segs == doc.end() || !segs->is_array() || segs->empty() || segs->size() > size_t(kMaxSegments))
            return std::nullopt;
        auto readInt = [](const nlohmann::json& o, const char* key) -> std::optional<qint64> {
            auto it = o.find(key);
            if (it == o.end() || !it->is_number()) return std::nullopt;
            if (it->is_number_float()) return qint64(it->get<double>());
            return it->get<qint64>();
        };
        bool inPlace = false;
        if (auto layout = doc.find("layout"); layout != doc.end()) {
            // A layout this version does not know is no plan it can continue.
            if (!layout->is_string() || layout->get<std::string>() != kInPlaceLayout) return std::nullopt;
            inPlace = true;
        }
        std::vector<DownloadSegment>& out = plan.segments;
        for (const auto& el : *segs) {
            if (!el.is_object()) return std::nullopt;
            auto index = readInt(el, "index"), start = readInt(el, "start"), end = readInt(el, "end");
            // Refusing an end before its start keeps size() at 1 or more for the clamp below. The
            // plan of an empty file, one segment 0..-1, is therefore not read back.
            if (!index || !start || !end || *end < *start) return std::nullopt;
            // Parts exist only for the indexes 0..7; any other index could name a foreign file.
            if (*index < 0 || *index >= kMaxSegments) return std::nullopt;
            DownloadSegment s;
            s.index = int(*index);
            s.start = *start;
            s.end = *end;
            s.partPath = partPathFor(savePath, s.index);
            if (inPlace) {
                s.partPath = inPlacePathFor(savePath);
                s.partOffset = s.start;
                s.inPlace = true;
                const auto received = readInt(el, "received");
                if (!received) return std::nullopt;
                s.received = std::clamp<qint64>(*received, 0, s.size());
            }
            out.push_back(s);
        }
        // The order in the file does not matter, but the checks below compare neighbours and need
        // the list sorted.
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
        // Two segments with one index would share a part file. Gaps are allowed: 0 and 2 pass if
        // their ranges meet.
        for (size_t i = 1; i < out.size(); ++i)
            if (out[i].index == out[i - 1].index) return std::nullopt;
        if (out.front().start != 0) return std::nullopt;
        // With a total of 100, the ranges 0..49 and 50..99 pass, while 0..49 and 51..99 leave byte
        // 50 uncovered and are refused.
        for (size_t i = 1; i < out.size(); ++i)
            if (out[i].start != out[i - 1].end + 1) return std::nullopt;
        if (out.back().end + 1 != plan.total) return std::nullopt;
        return plan;
    } catch (...) {
        return std::nullopt;
    }
}

// The recorded bytes of an in-place plan count only while its shared file is there
// at its full length.
void forgetRecordWithoutSharedFile(StoredPlan& plan, const QString& savePath) {
    if (regularFileLength(inPlacePathFor(savePath)) == plan.total) return;
    // Only the counts are cleared: the plan's ranges stay usable, and the transfer starts each
    // segment from its first byte.
    for (auto& s : plan.segments) s.received = 0;
}

}  // namespace

std::optional<std::vector<DownloadSegment>> loadReusableSegments(const QString& savePath, const ProbeResult& probe) {
    std::optional<StoredPlan> plan = readStoredPlan(savePath);
    // A probe without a known total (-1) never matches, since a plan that was read back has a
    // total of at least 1.
    if (!plan || plan->total != probe.totalBytes || plan->signature != segmentSignature(probe)) return std::nullopt;
    if (plan->segments.front().inPlace) {
        forgetRecordWithoutSharedFile(*plan, savePath);
        return std::move(plan->segments);
    }
    for (auto& s : plan->segments) {
        const qint64 len = regularFileLength(s.partPath);
        // A missing part keeps the received count of 0 it was read with.
        if (len < 0) continue;
        // For a segment of 100 bytes, a part of 40 resumes at 40, while one of 120 cannot be its
        // beginning and starts over. Counting by length means a part must be filled from front to
        // back, without reserving its length ahead.
        if (len > s.size()) {
            deleteRegularFile(s.partPath);
            s.received = 0;
        } else {
            s.received = len;
        }
    }
    return std::move(plan->segments);
}

qint64 keptSegmentBytes(const QString& savePath) {
    std::optional<StoredPlan> plan = readStoredPlan(savePath);
    if (!plan) return 0;
    if (plan->segments.front().inPlace) {
        forgetRecordWithoutSharedFile(*plan, savePath);
        return segmentsReceivedTotal(plan->segments);
    }
    qint64 sum = 0;
    for (const auto& s : plan->segments) {
        const qint64 len = regularFileLength(s.partPath);
        // A part of 120 bytes for a segment of 100 counts as 100 here, although
        // loadReusableSegments would delete it and count 0.
        if (len > 0) sum += std::min(len, s.size());
    }
    return sum;
}

// Parts are joined in the order of the vector, so it must be sorted by start. The first rename
// uses up part 0: after a later failure the target holds an incomplete file and the merge cannot
// simply be called again.
bool mergeSegmentParts(const QString& savePath, const std::vector<DownloadSegment>& segments, qint64 total) {
    if (segments.empty()) return false;
    if (regularFileLength(segments.front().partPath) < 0) return false;
    if (::rename(nativePath(segments.front().partPath).c_str(), nativePath(savePath).c_str()) != 0) return false;
    if (segments.size() > 1) {
        const int out = ::open(nativePath(savePath).c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
        if (out < 0) return false;
        // Reserving the rest at once spares the file system a block search per
        // page; the length stays, so a half-merged target still reads as short.
        const qint64 have = regularFileLength(savePath);
        // KEEP_SIZE also matters to appendFile, which seeks to the end: a grown length would put
        // the parts behind the reserved space. With 10 of 40 MiB present, 30 MiB are reserved from
        // offset 10 MiB. The result is ignored because the copy works without it.
        if (total > 0 && have >= 0 && have < total) ::fallocate(out, FALLOC_FL_KEEP_SIZE, have, total - have);
        // Deleting a part frees its cached pages, which takes milliseconds: each
        // deletion runs beside the next part's copy, and all have ended on return.
        std::thread deleting;
        auto deleteBeside = [&deleting](const QString& part) {
            // Assigning to a std::thread that is still joinable ends the program, so the previous
            // deletion is joined first and at most one runs at a time.
            if (deleting.joinable()) deleting.join();
            try {
                deleting = std::thread([part] { deleteRegularFile(part); });
            } catch (const std::system_error&) {
                deleteRegularFile(part);
            }
        };
        bool ok = true;
        for (size_t i = 1; i < segments.size() && ok; ++i) {
            ok = appendFile(out, segments[i].partPath);
            // A part is deleted only after its copy succeeded, so the one that failed and those
            // after it stay on disk.
            if (ok) deleteBeside(segments[i].partPath);
        }
        if (deleting.joinable()) deleting.join();
        ::close(out);
        if (!ok) return false;
    }
    return total < 1 || regularFileLength(savePath) == total;
}

FileStamp fileStamp(const QString& path) {
    struct stat st {};
    if (::lstat(nativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    // The seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000LL + qint64(st.st_mtim.tv_nsec)};
}

namespace {
constexpr const char* kLeftKey = "left";

nlohmann::ordered_json readPlanObject(const QString& savePath) {
    const auto text = readSmallFile(metaPathFor(savePath));
    // An unreadable or damaged plan becomes an empty object, so recordLeftTarget then replaces it
    // with one that holds only its record.
    if (!text || parseJsonLimitedOrDiscarded(*text).is_discarded()) return nlohmann::ordered_json::object();
    // The text is parsed a second time as ordered_json so that the keys keep their order when the
    // plan is written back.
    auto doc = nlohmann::ordered_json::parse(*text, nullptr, false);
    return doc.is_object() ? doc : nlohmann::ordered_json::object();
}
}  // namespace

// planText does not write this key, so a later writeMetaFile or recordInPlaceProgress drops the
// record. It has to be the run's last write to the plan.
void recordLeftTarget(const QString& savePath) {
    try {
        const FileStamp stamp = fileStamp(savePath);
        // Nothing written, nothing to tell apart later.
        if (stamp.size < 0 && regularFileLength(metaPathFor(savePath)) < 0) return;
        auto doc = readPlanObject(savePath);
        // A target that is absent while a plan exists is recorded with size -1. leftTargetRecord
        // returns that as a record, which differs from having none.
        doc[kLeftKey] = {{"size", stamp.size}, {"modified", stamp.modifiedNs}};
        // The plan holds the parts' progress too: it is replaced whole or not at all.
        replacePlanFile(savePath, doc.dump());
    } catch (...) {
        // Without the record the next run trusts the file, as before.
    }
}

std::optional<FileStamp> leftTargetRecord(const QString& savePath) {
    try {
        const auto text = readSmallFile(metaPathFor(savePath));
        if (!text) return std::nullopt;
        const auto doc = parseJsonLimitedOrDiscarded(*text);
        if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
        const auto left = doc.find(kLeftKey);
        if (left == doc.end() || !left->is_object()) return std::nullopt;
        const auto size = left->find("size"), modified = left->find("modified");
        if (size == left->end() || modified == left->end() || !size->is_number_integer() ||
            !modified->is_number_integer())
            return std::nullopt;
        return FileStamp{size->get<qint64>(), modified->get<qint64>()};
    } catch (...) {
        return std::nullopt;
    }
}

// This asks less than readStoredPlan: the segments are not looked at, so a plan with an empty list
// still answers.
std::optional<QString> readMetaSignature(const QString& savePath) {
    const auto text = readSmallFile(metaPathFor(savePath));
    if (!text) return std::nullopt;
    const auto doc = parseJsonLimitedOrDiscarded(*text);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    auto sig = doc.find("signature");
    if (sig == doc.end() || !sig->is_string()) return std::nullopt;
    return QString::fromStdString(sig->get<std::string>());
}

void deleteMetaFile(const QString& savePath) { deleteRegularFile(metaPathFor(savePath)); }

void deleteSegmentArtifacts(const QString& savePath, bool keepSharedFile) {
    // All possible indexes are tried, whatever the plan says, so parts go even when the plan
    // cannot be read. A failed deletion does not stop the others.
    for (int i = 0; i < kMaxSegments; ++i) deleteRegularFile(partPathFor(savePath, i));
    if (!keepSharedFile) deleteRegularFile(inPlacePathFor(savePath));
    deleteRegularFile(metaTempPathFor(savePath));
    deleteMetaFile(savePath);
}

bool hasSegmentPlan(const QString& savePath) { return readStoredPlan(savePath).has_value(); }

qint64 streamPartLength(const QString& savePath) {
    const qint64 length = regularFileLength(inPlacePathFor(savePath));
    // Beside a segment plan this name is the shared file, whose full length says nothing about how
    // many bytes have arrived.
    if (length < 0 || hasSegmentPlan(savePath)) return -1;
    return length;
}

}  // namespace downloads
