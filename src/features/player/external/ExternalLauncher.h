#pragma once

#include "features/player/external/ExternalLaunchResult.h"
#include "features/player/external/LaunchPlatform.h"

#include <optional>
#include <QFuture>
#include <QString>
#include <QStringList>

namespace player {

// The launch steps both external-program services share.
class ExternalLauncher {
public:
    explicit ExternalLauncher(LaunchPlatform platform = LaunchPlatform::native());

    const LaunchPlatform& platform() const { return platform_; }
    bool onWindows() const { return platform_.system == HostSystem::windows; }

    // The first path at which a file exists; a test that throws counts as missing.
    std::optional<QString> firstExistingPath(const QStringList& paths) const;
    // True once the program has started; a start the platform refuses is false
    // quietly, any other failure is logged "EXTERNAL LAUNCH FAILED (<exe>): ".
    QFuture<bool> startExternalProcess(const QString& executable, const QStringList& arguments) const;
    // The URL launcher's answer. Only absolute http(s) addresses are handed
    // over; anything else, and every failure, is logged "BROWSER LAUNCH FAILED: " and false.
    QFuture<bool> openUrlExternally(const QString& address) const;
    // launched when openUrlExternally answers true, else notInstalled.
    QFuture<ExternalLaunchResult> launchInBrowser(const QString& address) const;

private:
    LaunchPlatform platform_;
};

// A thrown error as text: the API and HTTP errors in their own text form.
QString describeLaunchError(const std::exception& e);

}  // namespace player
