#pragma once

#include "features/downloads/manager/DownloadTask.h"

#include <chrono>
#include <optional>
#include <QString>

namespace downloads {

// Texts of the downloads list: Persian with ASCII digits; sizes and speeds are
// wrapped in left-to-right isolates inside the right-to-left lines.

// "0 MB", "512 B", "2 KB", "1.0 MB", "1.50 GB".
QString formatBytes(qint64 bytes);
// "45 ثانیه", "3 دقیقه", "2 ساعت و 5 دقیقه".
QString formatRemaining(std::chrono::seconds duration);
// Only for a downloading task with a known total and speed; none beyond 7 days.
std::optional<std::chrono::seconds> remainingTimeOf(const DownloadTask& task);
// 0..1; 1 for a completed task.
double downloadProgressFraction(const DownloadTask& task);
QString downloadSpeedText(const DownloadTask& task);
QString downloadStatusText(const DownloadTask& task);
// The speed while downloading, else the status text.
QString downloadStatusLine(const DownloadTask& task);
// "<received> از <total> • 3 دقیقه باقیمانده", or empty.
QString downloadSizeLine(const DownloadTask& task);
// True when the bar runs without a value (active, size unknown).
bool downloadProgressIndeterminate(const DownloadTask& task);

}  // namespace downloads
