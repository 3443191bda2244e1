#include "features/downloads/manager/DownloadSettings.h"

#include "core/Preferences.h"
#include "core/TextUtils.h"

#include <algorithm>
#include <cmath>

namespace downloads {

QString builtInChoiceLabel() { return QStringLiteral("کاورو"); }
QString storedDownloaderChoice() {
    return Preferences::instance()
        .getString(QString::fromLatin1(downloadprefs::downloader))
        .value_or(builtInChoiceLabel());
}
QString unlimitedSpeedText() { return QStringLiteral("نامحدود"); }
QString legacyDownloadFolderText() { return QStringLiteral("Kavoro/Download"); }

int parseLocalizedIntOrOne(const QString& text) {
    bool ok = false;
    const int value = normalizeDigits(text).toInt(&ok, 10);
    return ok ? value : 1;
}

int concurrentCountFromText(const QString& text) { return std::clamp(parseLocalizedIntOrOne(text), 1, 5); }

int speedKbpsFromText(const QString& text) {
    const QString ascii = normalizeDigits(text).toLower();
    qsizetype i = 0;
    while (i < ascii.size() && !(ascii[i] >= u'0' && ascii[i] <= u'9')) ++i;
    if (i == ascii.size()) return 0;
    // Saturate instead of overflowing on a long run of digits.
    qint64 value = 0;
    for (; i < ascii.size() && ascii[i] >= u'0' && ascii[i] <= u'9'; ++i) {
        value = std::min<qint64>(value * 10 + (ascii[i].unicode() - u'0'), 10240);
    }
    return int(std::clamp<qint64>(value, 0, 10240));
}

int downloadThreadsFromPrefs(std::optional<qint64> stored) { return int(std::clamp<qint64>(stored.value_or(4), 1, 8)); }

int downloadThreadsFromPrefs() {
    return downloadThreadsFromPrefs(Preferences::instance().getInt(QString::fromLatin1(downloadprefs::threads)));
}

DownloadSettings loadDownloadSettings(const QString& fallbackFolder) {
    const auto& prefs = Preferences::instance();
    auto key = [](const char* k) { return QString::fromLatin1(k); };
    DownloadSettings s = DownloadSettings::defaults();
    s.downloader = prefs.getString(key(downloadprefs::downloader)).value_or(s.downloader);
    s.folder = prefs.getString(key(downloadprefs::path)).value_or(fallbackFolder);
    s.concurrent = prefs.getString(key(downloadprefs::concurrent)).value_or(s.concurrent);
    s.speed = prefs.getString(key(downloadprefs::speed)).value_or(s.speed);
    s.threads = downloadThreadsFromPrefs(prefs.getInt(key(downloadprefs::threads)));
    return s;
}

DownloadSettings DownloadSettings::defaults() {
    DownloadSettings s;
    s.downloader = builtInChoiceLabel();
    s.folder = legacyDownloadFolderText();
    s.concurrent = QStringLiteral("۱");
    s.speed = unlimitedSpeedText();
    s.threads = 4;
    return s;
}

DownloadSettings DownloadSettings::withDownloader(const QString& v) const {
    auto c = *this;
    c.downloader = v;
    return c;
}
DownloadSettings DownloadSettings::withFolder(const QString& v) const {
    auto c = *this;
    c.folder = v;
    return c;
}
DownloadSettings DownloadSettings::withConcurrent(const QString& v) const {
    auto c = *this;
    c.concurrent = v;
    return c;
}
DownloadSettings DownloadSettings::withSpeed(const QString& v) const {
    auto c = *this;
    c.speed = v;
    return c;
}
DownloadSettings DownloadSettings::withThreads(int v) const {
    auto c = *this;
    c.threads = v;
    return c;
}

namespace {
// std::round rounds halves away from zero; a NaN thumb position reads as 0.
qint64 roundAway(double x) {
    if (!std::isfinite(x)) return 0;
    return qint64(std::round(std::clamp(x, -1e12, 1e12)));
}
}  // namespace

QString concurrentTextForSlider(double x) {
    const qint64 n = std::clamp<qint64>(roundAway(x), 1, 5);
    return toPersianDigits(QString::number(n));
}

int threadsForSlider(double x) { return int(std::clamp<qint64>(roundAway(x), 1, 8)); }

QString speedTextForSlider(double x) {
    const qint64 k = std::clamp<qint64>(roundAway(x / 128.0) * 128, 0, 10240);
    if (k <= 0) return unlimitedSpeedText();
    return toPersianDigits(QString::number(k)) + QStringLiteral("kb");
}

QString formatSpeedLimit(int kbps) {
    if (kbps < 1) return unlimitedSpeedText();
    if (kbps < 1024) return QString::number(kbps) + QStringLiteral(" کیلوبایت بر ثانیه");
    const double m = kbps / 1024.0;
    QString number;
    if (m == std::floor(m)) {
        number = QString::number(qint64(m));
    } else {
        // One decimal, ties going up (1.25 -> 1.3).
        const double tenths = std::floor(m * 10.0 + 0.5);
        number = QString::number(tenths / 10.0, 'f', 1);
    }
    return number + QStringLiteral(" مگابایت بر ثانیه");
}

}  // namespace downloads
