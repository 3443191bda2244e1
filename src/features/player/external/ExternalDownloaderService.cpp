/*
 * Offers the downloader choices for the current system and hands an address to the external
 * download manager, with the browser as fallback. The platform given at construction decides both:
 * windows_ filters the labels and gates the hand-off, while launcher_ finds and starts programs.
 * launchIdm checks the address first, then looks for the program, then starts it, and turns to the
 * browser when a step does not succeed.
 */
#include "features/player/external/ExternalDownloaderService.h"

#include "core/WebAddress.h"
#include "features/downloads/manager/DownloadSettings.h"

namespace player {

namespace {
// Replaces only the system field; the other platform pieces stay those of this machine.
LaunchPlatform nativeAs(bool windows) {
    LaunchPlatform p = LaunchPlatform::native();
    p.system = windows ? HostSystem::windows : HostSystem::linuxDesktop;
    return p;
}
}  // namespace

ExternalDownloaderService::ExternalDownloaderService(LaunchPlatform platform)
    : windows_(platform.system == HostSystem::windows), launcher_(std::move(platform)) {}

ExternalDownloaderService::ExternalDownloaderService(bool windows) : ExternalDownloaderService(nativeAs(windows)) {}

QString ExternalDownloaderService::idmLabel() { return QStringLiteral("دانلود منیجر IDM"); }
QString ExternalDownloaderService::browserLabel() { return QStringLiteral("مرورگر"); }

QStringList ExternalDownloaderService::downloaderOptions() const {
    // The external download manager is a Windows program: elsewhere it is not
    // offered, and a stored choice of it reads as the built-in downloader.
    if (!windows_) return {downloads::builtInChoiceLabel(), browserLabel()};
    return {downloads::builtInChoiceLabel(), idmLabel(), browserLabel()};
}

QString ExternalDownloaderService::normalizeDownloader(const QString& label) const {
    // The match is exact. Off Windows the list lacks idmLabel(), so that label becomes the
    // built-in one, as an unknown label does.
    return downloaderOptions().contains(label) ? label : downloads::builtInChoiceLabel();
}

bool ExternalDownloaderService::isIdmSelected(const QString& label) const { return windows_ && label == idmLabel(); }

QString ExternalDownloaderService::idmNoticeText() {
    return QStringLiteral(
        "شما مدیریت دانلودها را به Internet Download Manager (IDM) سپرده‌اید. تعیین سرعت و محل "
        "ذخیره‌سازی از داخل خود IDM انجام می‌شود. در صورت نصب نبودن IDM، لینک در مرورگر باز می‌شود.");
}

QStringList ExternalDownloaderService::idmPaths() {
    return {QStringLiteral("C:\\Program Files (x86)\\Internet Download Manager\\IDMan.exe"),
            QStringLiteral("C:\\Program Files\\Internet Download Manager\\IDMan.exe")};
}

QStringList ExternalDownloaderService::idmArguments(const QString& fileName, const QString& folder,
                                                    const QString& address) {
    // Each value is its own list element, so spaces in a folder need no quoting here. With the
    // name "a.mp4" and no folder the result is /d, address, /f, a.mp4, /n.
    QStringList args{QStringLiteral("/d"), address};
    if (!folder.isEmpty()) args << QStringLiteral("/p") << folder;
    if (!fileName.isEmpty()) args << QStringLiteral("/f") << fileName;
    args << QStringLiteral("/n");
    return args;
}

QFuture<ExternalLaunchResult> ExternalDownloaderService::launchIdm(const QString& fileName, const QString& folder,
                                                                   const QString& address) const {
    // The browser step refuses such an address itself and answers notInstalled.
    const auto checked = checkedHttpAddress(address);
    if (!checked || !windows_) return launcher_.launchInBrowser(checked.value_or(address));
    const auto path = launcher_.firstExistingPath(idmPaths());
    if (!path) return launcher_.launchInBrowser(*checked);
    // The continuation may run after this service is gone, so it captures copies of the launcher
    // and the address rather than this.
    const ExternalLauncher launcher = launcher_;
    return launcher_.startExternalProcess(*path, idmArguments(fileName, folder, *checked))
        .then([launcher, address = *checked](bool started) {
            // Both branches must yield a future, so success is wrapped in a ready one; unwrap()
            // then flattens the nested future for the caller.
            return started ? QtFuture::makeReadyFuture(ExternalLaunchResult::launched)
                           : launcher.launchInBrowser(address);
        })
        .unwrap();
}

}  // namespace player
