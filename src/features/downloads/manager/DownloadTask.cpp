/*
 * Turns a download task into JSON and back, and keeps its status, byte counts and speed figure
 * current in memory. Reading is lenient: texts go through optionalText, counts through readCount,
 * and a missing or unknown status is worked out from older flags. A count that is no number, or a
 * createdAt beyond its limit, ends the read with DownloadRecordError. Speed rests on the last
 * sample's bytes and time, which resetSpeedSampling sets and updateDownloadProgress moves forward.
 */
#include "features/downloads/manager/DownloadTask.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace downloads {

using nlohmann::json;

namespace {

// downloadStatusFromName searches only this list, so a new status must be added here too, or its
// stored name would not be recognised when read back.
constexpr DownloadStatus kAllStatuses[] = {
    DownloadStatus::queued, DownloadStatus::connecting, DownloadStatus::downloading, DownloadStatus::paused,
    DownloadStatus::failed, DownloadStatus::completed,  DownloadStatus::cancelled,
};

// The text a stored scalar reads as, the way the older client wrote it. A list
// or a map is no text: it is never serialised into one.
std::optional<QString> textForm(const json& v) {
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    if (v.is_number_integer()) return QString::number(v.get<qint64>());
    if (v.is_number_unsigned()) return QString::number(v.get<quint64>());
    if (v.is_boolean()) return v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    // dump keeps a float recognisable as one: 2.0 reads as "2.0", not "2".
    if (v.is_number_float()) return QString::fromStdString(v.dump());
    return std::nullopt;
}

std::optional<QString> optionalText(const json& map, const char* key) {
    auto it = map.find(key);
    // An absent key and an explicit null mean the same: no text. An empty string is still a text.
    if (it == map.end() || it->is_null()) return std::nullopt;
    return textForm(*it);
}

// A count: absent or null gives the default; a number is truncated; anything else throws.
qint64 readCount(const json& map, const char* key, qint64 fallback) {
    auto it = map.find(key);
    if (it == map.end() || it->is_null()) return fallback;
    if (it->is_number_integer()) return it->get<qint64>();
    if (it->is_number_unsigned()) {
        const auto u = it->get<quint64>();
        if (u > quint64(std::numeric_limits<qint64>::max()))
            throw DownloadRecordError(std::string(key) + " is out of range");
        return qint64(u);
    }
    if (it->is_number_float()) {
        // Truncation goes towards zero, so 3.7 gives 3 and -3.7 gives -3.
        const double d = std::trunc(it->get<double>());
        // The bounds lie just inside the qint64 range, so the cast below is defined. The negated
        // test also rejects a NaN, which fails both comparisons.
        if (!(d >= -9.2e18 && d <= 9.2e18)) throw DownloadRecordError(std::string(key) + " is out of range");
        return qint64(d);
    }
    throw DownloadRecordError(std::string(key) + " is not a number: " + it->dump());
}

int boundedInt(qint64 v) {
    // Clamps while still 64 bits wide; a plain cast would lose the high bits. 5000000000 becomes
    // 2147483647.
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

QString downloadStatusName(DownloadStatus status) {
    switch (status) {
    case DownloadStatus::queued: return QStringLiteral("queued");
    case DownloadStatus::connecting: return QStringLiteral("connecting");
    case DownloadStatus::downloading: return QStringLiteral("downloading");
    case DownloadStatus::paused: return QStringLiteral("paused");
    case DownloadStatus::failed: return QStringLiteral("failed");
    case DownloadStatus::completed: return QStringLiteral("completed");
    case DownloadStatus::cancelled: return QStringLiteral("cancelled");
    }
    // Reached only by a value outside the enumerators, such as one cast from a wrong integer.
    return QStringLiteral("queued");
}

QString downloadStatusText(DownloadStatus status) {
    return QStringLiteral("DownloadStatus.") + downloadStatusName(status);
}

std::optional<DownloadStatus> downloadStatusFromName(const QString& name) {
    // The comparison is exact and case-sensitive: "paused" is found, "Paused" and
    // "DownloadStatus.paused" are not.
    for (auto s : kAllStatuses)
        if (downloadStatusName(s) == name) return s;
    return std::nullopt;
}

bool isActiveDownloadStatus(DownloadStatus s) {
    return s == DownloadStatus::queued || s == DownloadStatus::connecting || s == DownloadStatus::downloading;
}

bool isHistoryDownloadStatus(DownloadStatus s) {
    return s == DownloadStatus::completed || s == DownloadStatus::cancelled || s == DownloadStatus::failed;
}

nlohmann::ordered_json downloadTaskToJson(const DownloadTask& t) {
    nlohmann::ordered_json o;
    o["id"] = t.id.toStdString();
    o["title"] = t.title.toStdString();
    o["url"] = t.url.toStdString();
    o["savePath"] = t.savePath.toStdString();
    o["quality"] = t.quality.toStdString();
    o["status"] = downloadStatusName(t.status).toStdString();
    o["receivedBytes"] = t.receivedBytes;
    o["totalBytes"] = t.totalBytes;
    // A missing message is written as an explicit null, which reads back as none, so it stays
    // distinct from an empty message.
    if (t.errorMessage)
        o["errorMessage"] = t.errorMessage->toStdString();
    else
        o["errorMessage"] = nullptr;
    o["retryCount"] = t.retryCount;
    o["segmentCount"] = t.segmentCount;
    // QDateTime keeps milliseconds, so the floor of microseconds / 1000 is exact.
    o["createdAt"] = t.createdAt.toMSecsSinceEpoch();
    return o;
}

// Only a JSON true counts as a set flag; the text "true" or the number 1 does not. isFinished is
// tested first and wins when both are set, and with neither the task is paused.
DownloadStatus legacyDownloadStatus(const json& map) {
    auto flag = [&](const char* key) {
        auto it = map.find(key);
        return it != map.end() && it->is_boolean() && it->get<bool>();
    };
    if (flag("isFinished")) return DownloadStatus::completed;
    if (flag("isCancelled")) return DownloadStatus::cancelled;
    return DownloadStatus::paused;
}

DownloadTask downloadTaskFromJson(const json& map) {
    if (!map.is_object()) throw DownloadRecordError("task is not an object");
    DownloadTask t;
    const QDateTime now = QDateTime::currentDateTime();

    std::optional<DownloadStatus> status;
    // An unknown name leaves status empty, exactly like a missing key, so both cases fall back to
    // the flags.
    if (auto text = optionalText(map, "status")) status = downloadStatusFromName(*text);
    t.status = status ? *status : legacyDownloadStatus(map);
    // Applied after either source of the status, so a record stored as "downloading" comes back
    // paused.
    if (isActiveDownloadStatus(t.status)) t.status = DownloadStatus::paused;

    // A missing text becomes empty instead of failing the read, and a number is accepted: an id
    // stored as 42 reads as "42".
    t.id = optionalText(map, "id").value_or(QString());
    t.title = optionalText(map, "title").value_or(QString());
    t.url = optionalText(map, "url").value_or(QString());
    t.savePath = optionalText(map, "savePath").value_or(QString());
    t.quality = optionalText(map, "quality").value_or(QString());

    t.receivedBytes = readCount(map, "receivedBytes", 0);
    // The default of -1 marks the total as unknown, whereas a missing receivedBytes simply means
    // nothing received.
    t.totalBytes = readCount(map, "totalBytes", -1);
    t.retryCount = boundedInt(readCount(map, "retryCount", 0));
    // Keeps the 1..8 rule whatever was stored: 0 becomes 1 and 20 becomes 8.
    t.segmentCount = int(std::clamp<qint64>(readCount(map, "segmentCount", 1), 1, 8));

    t.errorMessage = optionalText(map, "errorMessage");

    auto created = map.find("createdAt");
    if (created != map.end() && created->is_number()) {
        // The limit is below 2^53, so a double holds each whole millisecond within it exactly and
        // the range test loses nothing.
        constexpr double kLimit = 8640000000000000.0;
        const double d = created->is_number_float() ? std::trunc(created->get<double>())
            : created->is_number_unsigned()         ? double(created->get<quint64>())
                                                    : double(created->get<qint64>());
        if (d > kLimit || d < -kLimit) throw DownloadRecordError("createdAt is out of range");
        const qint64 ms =
            created->is_number_integer() && !created->is_number_unsigned() ? created->get<qint64>() : qint64(d);
        t.createdAt = QDateTime::fromMSecsSinceEpoch(ms);
    } else {
        // A missing or non-numeric createdAt takes the time of reading; only a number out of range
        // throws.
        t.createdAt = now;
    }

    t.speed = 0;
    t.lastSampleBytes = 0;
    t.lastSampleTime = now;
    return t;
}

DownloadTask downloadTaskFromJson(const nlohmann::ordered_json& map) {
    // Goes through the text form so that both overloads share one reader. The key order is lost,
    // but reading looks keys up by name.
    return downloadTaskFromJson(json::parse(map.dump()));
}

void setDownloadStatus(DownloadTask& task, DownloadStatus status) {
    task.status = status;
    if (status == DownloadStatus::completed) task.receivedBytes = task.totalBytes;
}

// Taking `bytes` as the baseline keeps data that was already there out of the speed. From a
// baseline of 5000000, a report of 5100000 one second later gives 100000 bytes per second.
void resetSpeedSampling(DownloadTask& task, qint64 bytes, const QDateTime& now) {
    task.speed = 0;
    task.lastSampleBytes = bytes;
    task.lastSampleTime = now;
}

void updateDownloadProgress(DownloadTask& task, qint64 received, qint64 total, const QDateTime& now) {
    // A report without a usable total keeps the one already known.
    if (total > 0) task.totalBytes = total;
    const qint64 elapsed = task.lastSampleTime.msecsTo(now);
    if (elapsed >= 500) {
        // A count below the last sample, as after starting over, would give a negative speed. The
        // old speed is kept and only the baseline moves.
        if (received >= task.lastSampleBytes) {
            const double instant = double(received - task.lastSampleBytes) / (double(elapsed) / 1000.0);
            // The first sample is taken whole, as there is nothing to smooth. With speed 1000000
            // and 1000000 more bytes in 500 ms, instant is 2000000 and the result 0.6 * 1000000 +
            // 0.4 * 2000000 = 1400000.
            task.speed = task.speed > 0 ? 0.6 * task.speed + 0.4 * instant : instant;
        }
        task.lastSampleBytes = received;
        task.lastSampleTime = now;
    }
    task.receivedBytes = received;
}

}  // namespace downloads
