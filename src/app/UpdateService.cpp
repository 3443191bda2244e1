/*
 * Checks for a newer release, downloads its installer and starts it. Download failures arrive
 * through the returned future, while runInstaller throws directly to its caller. The path that
 * downloadInstaller yields is what runInstaller expects, and the signature is checked at start
 * time, not after the download.
 */
#include "app/UpdateService.h"

#include "app/UpdateApi.h"
#include "app/UpdateVersion.h"
#include "core/ClientSettings.h"
#include "core/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>

namespace {

// Builds a future that has already failed, so callers of downloadInstaller handle a folder problem
// the same way as a failed transfer.
QFuture<QString> failedPath(const QString& why) {
    QPromise<QString> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(InstallerError(why.toStdString())));
    promise.finish();
    return promise.future();
}

}  // namespace

UpdateService::UpdateService(UpdateApi& api, UpdatePlatform platform) : api_(api), platform_(std::move(platform)) {
    if (platform_.trustedPublisher.isEmpty()) platform_.trustedPublisher = ClientSettings::installerPublisher();
}

QFuture<std::optional<UpdateInfo>> UpdateService::checkUpdate(const QString& currentVersion) {
    return api_.fetchUpdateInfo(updateArch).then([currentVersion](std::optional<UpdateInfo> info) {
        // An empty result therefore means either that no release was announced or that the
        // announced one is not newer.
        if (info && isNewerVersion(currentVersion, info->latestVersion)) return info;
        return std::optional<UpdateInfo>();
    });
}

QFuture<QString> UpdateService::downloadInstaller(const QString& address, std::function<void(double)> onProgress) {
    QString why;
    if (!preparePrivateFolder(platform_.installerFolder, &why)) {
        logLine(QStringLiteral("INSTALLER DOWNLOAD FAILED: ") + why);
        return failedPath(why);
    }
    const QString path = platform_.installerFolder + QLatin1Char('/') + installerFileName(address);
    const InstallerDownloader downloader(platform_.stallTimeoutMs, InstallerDownloader::kDefaultDeadlineMs,
                                         platform_.installerLimits);
    // The handler only adds the log line; rethrowing keeps the future failed for the caller.
    return downloader.download(address, path, std::move(onProgress)).onFailed([](const InstallerError& e) -> QString {
        logLine(QStringLiteral("INSTALLER DOWNLOAD FAILED: ") + QString::fromStdString(e.what()));
        throw e;
    });
}

void UpdateService::runInstaller(const QString& path) {
    if (path.isEmpty()) return;
    const QFileInfo file(path);
    if (!file.isFile()) throw InstallerError("the installer is missing");
    const CodeSignatureVerifier::Result check = platform_.verifier->verify(path, platform_.trustedPublisher);
    if (!check.accepted) {
        logLine(QStringLiteral("INSTALLER REFUSED: ") + check.reason);
        // With the refused file gone, another start with this path stops at the isFile check
        // above.
        QFile::remove(path);
        throw InstallerRefused(check.reason.toStdString());
    }
    // A failed start leaves the accepted file on disk, so the same path can be tried again.
    if (!platform_.launcher->open(path)) {
        logLine(QStringLiteral("INSTALLER START FAILED: ") + path);
        throw InstallerError("the installer could not be started");
    }
}
