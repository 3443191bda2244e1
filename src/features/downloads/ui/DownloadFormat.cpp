/*
 * Turns a download task's raw numbers and status into the texts and the bar value that a list row
 * shows. The functions keep no state: each works from the task or number it is given, so the same
 * input gives the same text. The size line builds on the byte and remaining-time formatters, and
 * the status text on the speed text, which a tile then compares with what it last showed.
 */
#include "features/downloads/ui/DownloadFormat.h"

#include "core/TextUtils.h"

#include <cmath>

namespace downloads {

namespace {
// Fixed decimals with the last digit rounded to nearest, halves away from zero.
QString fixed(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return QString::number(std::round(value * scale) / scale, 'f', decimals);
}
}  // namespace

QString formatBytes(qint64 bytes) {
    // The unit is picked from the raw count before rounding: 1536 is 1.5 KB and shows as "2 KB",
    // while 1572864 shows as "1.5 MB".
    if (bytes < 1) return QStringLiteral("0 MB");
    if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1048576) return fixed(bytes / 1024.0, 0) + QStringLiteral(" KB");
    if (bytes < 1073741824) return fixed(bytes / 1048576.0, 1) + QStringLiteral(" MB");
    return fixed(bytes / 1073741824.0, 2) + QStringLiteral(" GB");
}

QString formatRemaining(std::chrono::seconds duration) {
    const qint64 total = duration.count();
    const qint64 hours = total / 3600;
    // Whole minutes left after the hours: 7500 s gives 125 - 120 = 5 beside 2 hours. Seconds are
    // dropped from one minute up, so 119 s reads as 1 minute.
    const qint64 minutes = total / 60 - 60 * hours;
    if (hours < 1) {
        if (minutes < 1) return QString::number(total - 60 * (total / 60)) + QStringLiteral(" ثانیه");
        return QString::number(minutes) + QStringLiteral(" دقیقه");
    }
    return QString::number(hours) + QStringLiteral(" ساعت و ") + QString::number(minutes) + QStringLiteral(" دقیقه");
}

std::optional<std::chrono::seconds> remainingTimeOf(const DownloadTask& task) {
    // Written as a negated comparison so that a NaN speed is refused along with zero and negative
    // ones.
    if (task.status != DownloadStatus::downloading || task.totalBytes <= 0 || !(task.speed > 0)) return std::nullopt;
    const qint64 remaining = task.totalBytes - task.receivedBytes;
    if (remaining < 1) return std::chrono::seconds(0);
    const double seconds = double(remaining) / task.speed;
    // With 6000000 bytes left at 1500000 bytes per second the answer is 4 s; a nearly stalled
    // transfer passes the limit and shows no time.
    if (!std::isfinite(seconds) || seconds > 604800.0) return std::nullopt;
    return std::chrono::seconds(qint64(std::round(seconds)));
}

double downloadProgressFraction(const DownloadTask& task) {
    if (task.status == DownloadStatus::completed) return 1.0;
    if (task.totalBytes <= 0) return 0.0;
    const double f = double(task.receivedBytes) / double(task.totalBytes);
    if (!std::isfinite(f)) return 0.0;
    // Keeps the bar inside its track when more bytes arrived than the total announced.
    return std::clamp(f, 0.0, 1.0);
}

QString downloadSpeedText(const DownloadTask& task) {
    if (task.speed > 0) return ltrIsolate(formatBytes(qint64(std::round(task.speed))) + QStringLiteral("/s"));
    return QStringLiteral("در حال اتصال...");
}

QString downloadStatusText(const DownloadTask& task) {
    switch (task.status) {
    case DownloadStatus::queued: return QStringLiteral("در صف دانلود");
    case DownloadStatus::connecting: return QStringLiteral("در حال اتصال...");
    case DownloadStatus::downloading: return downloadSpeedText(task);
    case DownloadStatus::paused: return QStringLiteral("متوقف شد");
    case DownloadStatus::failed:
        // A failure's own message wins; a missing or empty one falls back to the general
        // connection error.
        if (task.errorMessage && !task.errorMessage->isEmpty()) return *task.errorMessage;
        return QStringLiteral("خطا در ارتباط");
    case DownloadStatus::completed: return QStringLiteral("تکمیل شد");
    case DownloadStatus::cancelled: return QStringLiteral("لغو شد");
    }
    return {};
}

QString downloadStatusLine(const DownloadTask& task) {
    return task.status == DownloadStatus::downloading ? downloadSpeedText(task) : downloadStatusText(task);
}

QString downloadSizeLine(const DownloadTask& task) {
    QStringList pieces;
    if (task.totalBytes >= 1) {
        pieces << ltrIsolate(formatBytes(task.receivedBytes)) + QStringLiteral(" از ") +
                ltrIsolate(formatBytes(task.totalBytes));
    } else if (task.receivedBytes > 0) {
        pieces << ltrIsolate(formatBytes(task.receivedBytes));
    }
    if (task.status == DownloadStatus::downloading) {
        // A remaining time needs a known total, so this piece only ever follows the size piece.
        if (auto left = remainingTimeOf(task)) pieces << formatRemaining(*left) + QStringLiteral(" باقیمانده");
    }
    return pieces.join(QStringLiteral(" • "));
}

bool downloadProgressIndeterminate(const DownloadTask& task) {
    return isActiveDownloadStatus(task.status) && task.totalBytes < 1;
}

}  // namespace downloads
