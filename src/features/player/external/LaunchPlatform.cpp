/*
 * Supplies the real platform pieces: a file test on the local disk, a starter for detached
 * programs and an opener that uses the desktop's URL handler. Both Qt calls answer directly, so
 * their results are wrapped in futures that are already finished.
 */
#include "features/player/external/LaunchPlatform.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace player {

// Every build that is not for Windows counts as linuxDesktop.
HostSystem currentHostSystem() {
#ifdef Q_OS_WIN
    return HostSystem::windows;
#else
    return HostSystem::linuxDesktop;
#endif
}

namespace {
class DetachedProcessStarter : public ProcessStarter {
public:
    QFuture<ProcessStartOutcome> start(const QString& program, const QStringList& arguments) override {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        // The child gets the null device for all three streams, so it neither reads this program's
        // input nor writes into its output.
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        // A detached child keeps running after the local QProcess is destroyed at the end of this
        // method.
        const bool started = process.startDetached();
        return QtFuture::makeReadyFuture(started ? ProcessStartOutcome::started : ProcessStartOutcome::cannotRun);
    }
};

class DesktopUrlOpener : public ExternalUrlOpener {
public:
    QFuture<bool> openExternally(const QUrl& url) override {
        return QtFuture::makeReadyFuture(QDesktopServices::openUrl(url));
    }
};
}  // namespace

LaunchPlatform LaunchPlatform::native() {
    LaunchPlatform p;
    p.system = currentHostSystem();
    // isFile is false for a folder, so a directory at a program's path is not taken for the
    // program.
    p.fileExists = [](const QString& path) { return QFileInfo(path).isFile(); };
    p.processes = std::make_shared<DetachedProcessStarter>();
    p.urls = std::make_shared<DesktopUrlOpener>();
    return p;
}

}  // namespace player
