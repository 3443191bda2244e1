#pragma once

#include "app/CodeSignatureVerifier.h"
#include "app/InstallerDownloader.h"
#include "app/InstallerLauncher.h"
#include "app/UpdateInfo.h"

#include <functional>
#include <memory>
#include <optional>
#include <QFuture>
#include <QString>

class UpdateApi;

// The installer was refused by the signature check (and has been deleted).
class InstallerRefused : public InstallerError {
public:
    using InstallerError::InstallerError;
};

// What the self-update needs of the platform; tests replace each piece.
struct UpdatePlatform {
    std::unique_ptr<CodeSignatureVerifier> verifier = createPlatformCodeSignatureVerifier();
    std::unique_ptr<InstallerLauncher> launcher = createPlatformInstallerLauncher();
    QString installerFolder = defaultInstallerFolder();
    QString trustedPublisher;  // empty: the client setting
    int stallTimeoutMs = InstallerDownloader::kDefaultStallTimeoutMs;
    InstallerLimits installerLimits;
};

// The update check, the installer download and the installer start.
class UpdateService {
public:
    explicit UpdateService(UpdateApi& api, UpdatePlatform platform = {});

    // The announced release, present only when it is newer than `currentVersion`.
    QFuture<std::optional<UpdateInfo>> checkUpdate(const QString& currentVersion);

    // Downloads the installer into the client's private folder under
    // installerFileName(address); gives its path. `onProgress` gets the share
    // received while the total is known. Fails with InstallerError.
    QFuture<QString> downloadInstaller(const QString& address, std::function<void(double)> onProgress);

    // Opens the installer with no arguments once the platform's signature check
    // has accepted it as signed by the trusted publisher. A refused file is
    // deleted and InstallerRefused thrown; a start that fails throws InstallerError.
    // An empty path does nothing.
    void runInstaller(const QString& path);

    const QString& installerFolder() const { return platform_.installerFolder; }
    // Whether an installer can pass the signature check on this build at all.
    bool canInstallUpdates() const { return platform_.verifier && platform_.verifier->canAcceptFiles(); }

private:
    UpdateApi& api_;
    UpdatePlatform platform_;
};
