#pragma once

// One file of the built-in downloader and its stored form. The manager is the
// only writer of a task's fields; workers never see a task (they get plain
// values in their spawn message).

#include <nlohmann/json_fwd.hpp>
#include <QDateTime>
#include <QString>

#include <optional>
#include <stdexcept>

namespace downloads {

enum class DownloadStatus {
    queued = 0,
    connecting = 1,
    downloading = 2,
    paused = 3,
    failed = 4,
    completed = 5,
    cancelled = 6,
};

// "queued", "connecting", ...: the JSON form.
QString downloadStatusName(DownloadStatus status);
// "DownloadStatus.queued", ...: the text form.
QString downloadStatusText(DownloadStatus status);
// The status whose name equals `name` exactly; none for any other text.
std::optional<DownloadStatus> downloadStatusFromName(const QString& name);
// queued, connecting, downloading.
bool isActiveDownloadStatus(DownloadStatus status);
// completed, cancelled, failed (what clearing the history removes).
bool isHistoryDownloadStatus(DownloadStatus status);

// Thrown by downloadTaskFromJson for a stored object that cannot be read.
class DownloadRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DownloadTask {
    QString id;
    QString title;
    QString url;
    QString savePath;
    QString quality;
    QDateTime createdAt = QDateTime::currentDateTime();
    DownloadStatus status = DownloadStatus::queued;
    qint64 receivedBytes = 0;
    qint64 totalBytes = -1;  // below 1: unknown
    std::optional<QString> errorMessage;
    int retryCount = 0;
    int segmentCount = 1;  // 1..8

    // Not stored.
    double speed = 0;  // smoothed, bytes per second
    qint64 lastSampleBytes = 0;
    QDateTime lastSampleTime = QDateTime::currentDateTime();
};

// The stored object, keys in the fixed order id, title, url, savePath, quality,
// status, receivedBytes, totalBytes, errorMessage, retryCount, segmentCount, createdAt.
nlohmann::ordered_json downloadTaskToJson(const DownloadTask& task);
// Lenient reading of a stored object (older forms included). Throws
// DownloadRecordError when a count holds a non-number or createdAt is out of range.
// Active statuses come back paused: nothing resumes by itself after a restart.
DownloadTask downloadTaskFromJson(const nlohmann::json& map);
DownloadTask downloadTaskFromJson(const nlohmann::ordered_json& map);
// The status of an object stored before `status` existed (isFinished / isCancelled flags).
DownloadStatus legacyDownloadStatus(const nlohmann::json& map);

// Sets the status; completed also makes receivedBytes equal totalBytes.
void setDownloadStatus(DownloadTask& task, DownloadStatus status);
// speed 0, lastSampleBytes = bytes, lastSampleTime = now.
void resetSpeedSampling(DownloadTask& task, qint64 bytes, const QDateTime& now = QDateTime::currentDateTime());
// Applies a progress report: total when above 0, a speed sample every 500 ms
// (0.6 old + 0.4 new), receivedBytes always.
void updateDownloadProgress(DownloadTask& task, qint64 received, qint64 total,
                            const QDateTime& now = QDateTime::currentDateTime());

}  // namespace downloads
