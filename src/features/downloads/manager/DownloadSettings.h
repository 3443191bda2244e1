#pragma once

#include <optional>
#include <QString>
#include <QtGlobal>

namespace downloads {

// Label of the built-in downloader and of the built-in player; the default of
// pref_downloader and pref_player.
QString builtInChoiceLabel();
// pref_downloader as stored, the built-in label when absent.
QString storedDownloaderChoice();

// Preference keys of the download settings.
namespace downloadprefs {
inline constexpr const char* downloader = "pref_downloader";
inline constexpr const char* path = "pref_path";
inline constexpr const char* concurrent = "pref_concurrent";
inline constexpr const char* speed = "pref_speed";
inline constexpr const char* threads = "pref_download_threads";
}  // namespace downloadprefs

// The text the page stores for "no speed limit", also the default of pref_speed.
QString unlimitedSpeedText();
// The reset default of the folder; the download manager treats it like an empty folder.
QString legacyDownloadFolderText();

// Persian or ASCII digits read as a decimal integer; 1 when the text is none.
int parseLocalizedIntOrOne(const QString& text);
// pref_concurrent's reading: parseLocalizedIntOrOne held in 1..5.
int concurrentCountFromText(const QString& text);
// pref_speed's reading: the first run of digits (after normalising Persian
// digits) in KB/s, 0 when there is none, at most 10240.
int speedKbpsFromText(const QString& text);
// pref_download_threads held in 1..8; 4 when absent.
int downloadThreadsFromPrefs(std::optional<qint64> stored);
int downloadThreadsFromPrefs();

// What the download settings page shows and stores. Immutable: the with*
// members give a copy with one field replaced.
struct DownloadSettings {
    QString downloader;
    QString folder;
    QString concurrent;
    QString speed;
    int threads = 4;

    // The values of a fresh page and of reset.
    static DownloadSettings defaults();

    int concurrentCount() const { return concurrentCountFromText(concurrent); }
    int speedKbps() const { return speedKbpsFromText(speed); }
    qint64 speedBytesPerSecond() const { return qint64(speedKbps()) * 1024; }

    DownloadSettings withDownloader(const QString& v) const;
    DownloadSettings withFolder(const QString& v) const;
    DownloadSettings withConcurrent(const QString& v) const;
    DownloadSettings withSpeed(const QString& v) const;
    DownloadSettings withThreads(int v) const;

    bool operator==(const DownloadSettings&) const = default;
};

// The stored download preferences, each absent key at its default (the folder at
// fallbackFolder): the one reading shared by the settings page and the manager.
DownloadSettings loadDownloadSettings(const QString& fallbackFolder = QString());

// Slider positions to stored values (nearest integer, halves away from zero).
QString concurrentTextForSlider(double x);  // "۳"
int threadsForSlider(double x);  // 1..8
QString speedTextForSlider(double x);  // "۱۲۸kb" or unlimitedSpeedText()

// A speed limit in KB/s for display: "نامحدود", "896 کیلوبایت بر ثانیه", "1.3 مگابایت بر ثانیه".
QString formatSpeedLimit(int kbps);

}  // namespace downloads
