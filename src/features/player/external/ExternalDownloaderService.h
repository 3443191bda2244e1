#pragma once

#include "features/player/external/ExternalLauncher.h"

#include <QFuture>
#include <QString>
#include <QStringList>

namespace player {

// The choices of downloader: the built-in one, the external download manager
// program (Windows only) and the browser, and the hand-off to that program.
// Stateless; the platform pieces are constructor arguments.
class ExternalDownloaderService {
public:
    // The external download manager program exists only on Windows builds.
    static constexpr bool buildIsWindows =
#ifdef Q_OS_WIN
        true;
#else
        false;
#endif

    explicit ExternalDownloaderService(LaunchPlatform platform = LaunchPlatform::native());
    // This machine's platform pieces, acting as the given system.
    explicit ExternalDownloaderService(bool windows);

    static QString idmLabel();
    static QString browserLabel();

    // "کاورو", "دانلود منیجر IDM", "مرورگر", in this order; without the
    // external download manager where it cannot run (not Windows).
    QStringList downloaderOptions() const;
    // The label when it is one of the options, else the built-in label.
    QString normalizeDownloader(const QString& label) const;
    // True only on Windows, for the external download manager's label.
    bool isIdmSelected(const QString& label) const;
    static QString idmNoticeText();

    // Where the program is looked for, in order.
    static QStringList idmPaths();
    // The program's arguments: "/d" address, "/p" folder and "/f" name when
    // given, "/n".
    static QStringList idmArguments(const QString& fileName, const QString& folder, const QString& address);
    // Hands the address to the program; where it is missing or does not start
    // (always, off Windows) the browser gets the address instead. An address that
    // is not absolute http(s) reaches neither: notInstalled.
    QFuture<ExternalLaunchResult> launchIdm(const QString& fileName, const QString& folder,
                                            const QString& address) const;

    const ExternalLauncher& launcher() const { return launcher_; }

private:
    bool windows_;
    ExternalLauncher launcher_;
};

}  // namespace player
