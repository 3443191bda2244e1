#include "features/account/settings/SettingsService.h"

#include "core/Preferences.h"
#include "features/account/settings/SettingsFolderPicker.h"
#include "features/downloads/manager/DownloadManagerServiceFolder.h"

#include <QPromise>
#include <stdexcept>

namespace {
QString key(const char* k) { return QString::fromLatin1(k); }

template <typename T>
QFuture<T> failedFuture(const QString& why) {
    QPromise<T> p;
    p.start();
    p.setException(std::make_exception_ptr(std::runtime_error(why.toStdString())));
    p.finish();
    return p.future();
}

void writeOrThrow(bool ok, const char* k) {
    if (!ok) throw std::runtime_error(std::string("Preference write failed: ") + k);
}
}  // namespace

SettingsService::SettingsService() : folderPicker_(&showPlatformFolderPicker) {}

QFuture<QString> SettingsService::ensureDefaultDownloadFolder() {
    const QString folder = defaultDownloadFolder();
    ensureFolderExists(folder);
    return QtFuture::makeReadyFuture(folder);
}

QFuture<DownloadSettings> SettingsService::loadDownloadSettings() {
    const QString fallbackFolder = ensureDefaultDownloadFolder().result();
    return QtFuture::makeReadyFuture(::loadDownloadSettings(fallbackFolder));
}

QFuture<void> SettingsService::saveDownloadSettingsPrefs(const DownloadSettings& s) {
    auto& prefs = Preferences::instance();
    try {
        writeOrThrow(prefs.setString(key(downloadprefs::downloader), s.downloader), downloadprefs::downloader);
        writeOrThrow(prefs.setString(key(downloadprefs::path), s.folder), downloadprefs::path);
        writeOrThrow(prefs.setString(key(downloadprefs::concurrent), s.concurrent), downloadprefs::concurrent);
        writeOrThrow(prefs.setString(key(downloadprefs::speed), s.speed), downloadprefs::speed);
        writeOrThrow(prefs.setInt(key(downloadprefs::threads), std::clamp(s.threads, 1, 8)), downloadprefs::threads);
    } catch (const std::exception& e) {
        return failedFuture<void>(QString::fromStdString(e.what()));
    }
    return QtFuture::makeReadyFuture();
}

QFuture<void> SettingsService::saveDownloadFolder(const QString& path) {
    if (!Preferences::instance().setString(key(downloadprefs::path), path))
        return failedFuture<void>(QStringLiteral("Preference write failed: pref_path"));
    return QtFuture::makeReadyFuture();
}

QFuture<std::optional<QString>> SettingsService::showFolderDialog(const QString& startFolder) {
    if (!folderPicker_) return QtFuture::makeReadyFuture(std::optional<QString>());
    return folderPicker_(startFolder);
}

QString SettingsService::readPreferredDownloader() const { return storedDownloaderChoice(); }

QFuture<NotificationSettings> SettingsService::fetchNotificationSettings() const {
    if (!notificationApi_)
        return failedFuture<NotificationSettings>(QStringLiteral("No notification settings endpoint"));
    return notificationApi_->fetch();
}

QFuture<void> SettingsService::saveNotificationSettings(const NotificationSettings& settings) const {
    if (!notificationApi_) return failedFuture<void>(QStringLiteral("No notification settings endpoint"));
    return notificationApi_->update(settings);
}

QFuture<PlayerSetting> SettingsService::loadPlayerSetting() const {
    return QtFuture::makeReadyFuture(storedPlayerSetting());
}

QFuture<void> SettingsService::savePlayerSetting(const PlayerSetting& setting) {
    if (!Preferences::instance().setString(key(kPlayerPreference), setting.label))
        return failedFuture<void>(QStringLiteral("Preference write failed: ") + key(kPlayerPreference));
    return QtFuture::makeReadyFuture();
}
