#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

namespace player {

// The platform pieces behind starting external programs and opening the
// browser. The services take them as constructor arguments so that the
// Windows rules run (and are tested) on any machine.

enum class HostSystem { windows, linuxDesktop };

// The system this build runs on.
HostSystem currentHostSystem();

// How a start attempt ended.
enum class ProcessStartOutcome {
    started,
    cannotRun,  // the platform's own start failure: missing or not executable
};

// Starts a program as a plain child process (no shell, the client's
// environment and working folder); waits only for the start. A failure other
// than cannotRun is thrown.
class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    virtual QFuture<ProcessStartOutcome> start(const QString& program, const QStringList& arguments) = 0;
};

// Opens an address in an external application (the default browser).
class ExternalUrlOpener {
public:
    virtual ~ExternalUrlOpener() = default;
    virtual QFuture<bool> openExternally(const QUrl& url) = 0;
};

// A synchronous test for an existing file; it may throw.
using FileExistsTest = std::function<bool(const QString& path)>;

struct LaunchPlatform {
    HostSystem system = currentHostSystem();
    FileExistsTest fileExists;
    std::shared_ptr<ProcessStarter> processes;
    std::shared_ptr<ExternalUrlOpener> urls;

    // This machine's own pieces: the file system, a detached child process and
    // the desktop's URL handler (which on Linux reports only that its helper started).
    static LaunchPlatform native();
};

}  // namespace player
