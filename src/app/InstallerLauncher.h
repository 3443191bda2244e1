#pragma once

#include <memory>
#include <QString>

// Opens a verified installer. The path is handed over as the file to open,
// never as a command line, and no arguments are passed.
class InstallerLauncher {
public:
    virtual ~InstallerLauncher() = default;
    // Answers whether the platform started it; does not wait for it to end.
    virtual bool open(const QString& filePath) = 0;
};

std::unique_ptr<InstallerLauncher> createPlatformInstallerLauncher();
