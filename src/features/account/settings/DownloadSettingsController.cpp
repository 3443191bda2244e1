/*
 * Holds the download settings a page shows and moves them between storage, the page and the
 * running downloads. The constructor starts a load, and the defaults stand in until it finishes.
 * An edit builds a changed copy of the settings and goes through setSettings, which stores it and
 * emits changed(). Edits stay in memory until saveDownloadSettings, except a picked folder, which
 * goes to the service at once.
 */
#include "features/account/settings/DownloadSettingsController.h"

#include "features/account/settings/SettingsService.h"
#include "features/downloads/manager/DownloadManagerService.h"
#include "features/downloads/manager/DownloadManagerServiceFolder.h"
#include "features/player/external/ExternalDownloaderService.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace account {

DownloadSettingsController::DownloadSettingsController(const Dependencies& deps, MessageSink onMessage, QObject* parent)
    : QObject(parent), service_(*deps.settings), downloaders_(*deps.downloaders), apply_(deps.apply),
      onMessage_(std::move(onMessage)) {
    reloadDownloadSettings();
}

void DownloadSettingsController::setSettings(const downloads::DownloadSettings& s) {
    settings_ = s;
    Q_EMIT changed();
}

void DownloadSettingsController::reloadDownloadSettings() {
    QPointer<DownloadSettingsController> self(this);
    service_.loadDownloadSettings().then(this, [self](downloads::DownloadSettings s) {
        if (!self) return;
        // A stored downloader that normalizes to another label is corrected in memory only;
        // storage keeps the old one until the next save.
        const QString d = self->downloaders_.normalizeDownloader(s.downloader);
        if (d != s.downloader) s = s.withDownloader(d);
        // Assigned directly, not through setSettings, so that loading_ is already false when the
        // single changed() goes out.
        self->settings_ = s;
        self->loading_ = false;
        Q_EMIT self->changed();
    });
}

void DownloadSettingsController::setDownloader(const QString& label) { setSettings(settings_.withDownloader(label)); }

void DownloadSettingsController::onConcurrentSliderChanged(double x) {
    setSettings(settings_.withConcurrent(downloads::concurrentTextForSlider(x)));
}

void DownloadSettingsController::onThreadsSliderChanged(double x) {
    setSettings(settings_.withThreads(downloads::threadsForSlider(x)));
}

void DownloadSettingsController::onSpeedSliderChanged(double x) {
    setSettings(settings_.withSpeed(downloads::speedTextForSlider(x)));
}

void DownloadSettingsController::pickDownloadFolder() {
    QPointer<DownloadSettingsController> self(this);
    // The picker opens in the folder downloads go to now: the one shown when it
    // exists, else (empty, the legacy text, a folder since removed) the default one.
    const QString shown = settings_.folder;
    // The absolute-path test is needed because QFileInfo would resolve a relative text against the
    // working directory and might find a folder there by chance.
    const QString start = !shown.isEmpty() && QDir::isAbsolutePath(shown) && QFileInfo(shown).isDir()
        ? shown
        : downloads::defaultDownloadFolder();
    service_.showFolderDialog(start).then(this, [self](std::optional<QString> picked) {
        if (!self || !picked || picked->isEmpty()) return;
        // Starts from the settings as they are when the answer comes, so edits made since the
        // picker opened are kept.
        self->setSettings(self->settings_.withFolder(*picked));
        self->service_.saveDownloadFolder(*picked);
    });
}

// Changes memory only; the stored values stay until a save.
void DownloadSettingsController::resetDownloadSettings() { setSettings(downloads::DownloadSettings::defaults()); }

void DownloadSettingsController::saveDownloadSettings() {
    QPointer<DownloadSettingsController> self(this);
    // The copy makes the values applied below the same ones that were written, even if the user
    // moves a slider during the write.
    const downloads::DownloadSettings snapshot = settings_;
    service_.saveDownloadSettingsPrefs(snapshot).then(this, [self, snapshot] {
        if (!self) return;
        if (self->apply_) self->apply_(snapshot.concurrentCount(), snapshot.threads, snapshot.speedBytesPerSecond());
        if (self->onMessage_) self->onMessage_(QStringLiteral("تنظیمات دانلود با موفقیت ذخیره شد."));
    });
}

}  // namespace account
