/*
 * Reads and writes settings in the preference store and passes the notification switches on to an
 * endpoint object. Preference work is done during the call itself, so those methods return futures
 * that are already finished, with a value or an exception. Folder dialogs and notification calls
 * hand back the future of the picker or the endpoint, which may finish later.
 */
#include "features/account/settings/SettingsService.h"

#include "core/Preferences.h"
#include "features/account/settings/SettingsFolderPicker.h"
#include "features/downloads/manager/DownloadManagerServiceFolder.h"

#include <QPromise>
#include <stdexcept>

namespace account {

namespace {
QString key(const char* k) { return QString::fromLatin1(k); }

// Gives a future that has already ended with a runtime_error, so callers meet the failure in the
// future and not as a throw from the call. The promise is finished before it is destroyed; an
// unfinished one would be cancelled instead.
template <typename T>
QFuture<T> failedFuture(const QString& why) {
    QPromise<T> p;
    p.start();
    p.setException(std::make_exception_ptr(std::runtime_error(why.toStdString())));
    p.finish();
    return p.future();
}

// Turns a false write result into an exception, which lets a save run its writes in sequence and
// handle a failure in one place.
void writeOrThrow(bool ok, const char* k) {
    if (!ok) throw std::runtime_error(std::string("Preference write failed: ") + k);
}
}  // namespace

SettingsService::SettingsService() : folderPicker_(&showPlatformFolderPicker) {}

QFuture<QString> SettingsService::ensureDefaultDownloadFolder() {
    const QString folder = downloads::defaultDownloadFolder();
    downloads::ensureFolderExists(folder);
    return QtFuture::makeReadyFuture(folder);
}

QFuture<downloads::DownloadSettings> SettingsService::loadDownloadSettings() {
    // This future is already finished, so result() does not block. The default folder is ensured
    // on every load, whichever folder is stored.
    const QString fallbackFolder = ensureDefaultDownloadFolder().result();
    return QtFuture::makeReadyFuture(downloads::loadDownloadSettings(fallbackFolder));
}

QFuture<void> SettingsService::saveDownloadSettingsPrefs(const downloads::DownloadSettings& s) {
    auto& prefs = Preferences::instance();
    // The first failed write ends the sequence without undoing the earlier ones: if concurrent
    // fails, downloader and path are already stored, while speed and threads keep their old
    // values.
    try {
        writeOrThrow(prefs.setString(key(downloads::downloadprefs::downloader), s.downloader),
                     downloads::downloadprefs::downloader);
        writeOrThrow(prefs.setString(key(downloads::downloadprefs::path), s.folder), downloads::downloadprefs::path);
        writeOrThrow(prefs.setString(key(downloads::downloadprefs::concurrent), s.concurrent),
                     downloads::downloadprefs::concurrent);
        writeOrThrow(prefs.setString(key(downloads::downloadprefs::speed), s.speed), downloads::downloadprefs::speed);
        // Thread counts are held between 1 and 8: 0 is stored as 1 and 12 as 8.
        writeOrThrow(prefs.setInt(key(downloads::downloadprefs::threads), std::clamp(s.threads, 1, 8)),
                     downloads::downloadprefs::threads);
    } catch (const std::exception& e) {
        // A standard exception caught here keeps its text but reaches the caller as a
        // runtime_error.
        return failedFuture<void>(QString::fromStdString(e.what()));
    }
    return QtFuture::makeReadyFuture();
}

QFuture<void> SettingsService::saveDownloadFolder(const QString& path) {
    if (!Preferences::instance().setString(key(downloads::downloadprefs::path), path))
        return failedFuture<void>(QStringLiteral("Preference write failed: pref_path"));
    return QtFuture::makeReadyFuture();
}

QFuture<std::optional<QString>> SettingsService::showFolderDialog(const QString& startFolder) {
    // An empty picker gives the same answer as a cancelled dialog.
    if (!folderPicker_) return QtFuture::makeReadyFuture(std::optional<QString>());
    return folderPicker_(startFolder);
}

QString SettingsService::readPreferredDownloader() const { return downloads::storedDownloaderChoice(); }

QFuture<NotificationSettings> SettingsService::fetchNotificationSettings() const {
    // The endpoint pointer is optional and not owned; when it is null the caller learns so through
    // the future.
    if (!notificationApi_)
        return failedFuture<NotificationSettings>(QStringLiteral("No notification settings endpoint"));
    return notificationApi_->fetch();
}

QFuture<void> SettingsService::saveNotificationSettings(const NotificationSettings& settings) const {
    if (!notificationApi_) return failedFuture<void>(QStringLiteral("No notification settings endpoint"));
    return notificationApi_->update(settings);
}

QFuture<player::PlayerSetting> SettingsService::loadPlayerSetting() const {
    return QtFuture::makeReadyFuture(player::storedPlayerSetting());
}

QFuture<void> SettingsService::savePlayerSetting(const player::PlayerSetting& setting) {
    if (!Preferences::instance().setString(key(player::kPlayerPreference), setting.label))
        return failedFuture<void>(QStringLiteral("Preference write failed: ") + key(player::kPlayerPreference));
    return QtFuture::makeReadyFuture();
}

}  // namespace account
