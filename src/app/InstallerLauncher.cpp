#include "app/InstallerLauncher.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

// The platform's "open this file" (the shell's default action for the file type).
class DesktopInstallerLauncher final : public InstallerLauncher {
public:
    bool open(const QString& filePath) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(filePath)); }
};

}  // namespace

std::unique_ptr<InstallerLauncher> createPlatformInstallerLauncher() {
    return std::make_unique<DesktopInstallerLauncher>();
}
