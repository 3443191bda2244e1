/*
 * Turns a request to start a program or open an address into a future that answers true or false,
 * using the file test, process starter and URL opener held in the platform value. Starting and
 * opening follow one pattern: without the needed piece the answer is false at once, otherwise the
 * call goes through guarded, so that a direct throw and a later failure both end in the same
 * onFailed handlers. The browser launch builds on the opening step and only translates its answer.
 */
#include "features/player/external/ExternalLauncher.h"

#include "core/ApiException.h"
#include "core/HttpClient.h"
#include "core/Log.h"
#include "core/WebAddress.h"

#include <memory>

namespace player {

namespace {
// Runs f and turns a synchronous throw into a failed future.
template <typename T, typename F>
QFuture<T> guarded(F&& f) {
    try {
        return f();
    } catch (...) {
        // Continuations run once a future finishes, so the promise is started, given the exception
        // and finished before its future is handed back.
        QPromise<T> p;
        p.start();
        p.setException(std::current_exception());
        p.finish();
        return p.future();
    }
}
}  // namespace

QString describeLaunchError(const std::exception& e) {
    // The API and HTTP errors are tested first because their own text replaces what(); other
    // exceptions give what(), read as UTF-8.
    if (const auto* api = dynamic_cast<const ApiException*>(&e)) return api->toString();
    if (const auto* http = dynamic_cast<const HttpException*>(&e)) return http->toString();
    return QString::fromUtf8(e.what());
}

ExternalLauncher::ExternalLauncher(LaunchPlatform platform) : platform_(std::move(platform)) {}

std::optional<QString> ExternalLauncher::firstExistingPath(const QStringList& paths) const {
    // Without a file test no path counts as found, the same answer as for an empty list.
    if (!platform_.fileExists) return std::nullopt;
    for (const QString& path : paths) {
        try {
            if (platform_.fileExists(path)) return path;
        } catch (...) {
            // An unreadable location is a missing file; the next path is tried.
        }
    }
    return std::nullopt;
}

QFuture<bool> ExternalLauncher::startExternalProcess(const QString& executable, const QStringList& arguments) const {
    if (!platform_.processes) return QtFuture::makeReadyFuture(false);
    auto processes = platform_.processes;
    // The lambda runs before guarded returns, so it may capture by reference; the handlers can run
    // later and copy executable. cannotRun becomes false in then and so never reaches the handlers
    // that log.
    return guarded<ProcessStartOutcome>([&] { return processes->start(executable, arguments); })
        .then([](ProcessStartOutcome outcome) { return outcome == ProcessStartOutcome::started; })
        .onFailed([executable](const std::exception& e) {
            logLine(QStringLiteral("EXTERNAL LAUNCH FAILED (") + executable + QStringLiteral("): ") +
                    describeLaunchError(e));
            return false;
        })
        .onFailed([executable] {
            logLine(QStringLiteral("EXTERNAL LAUNCH FAILED (") + executable + QStringLiteral("): unknown error"));
            return false;
        });
}

QFuture<bool> ExternalLauncher::openUrlExternally(const QString& address) const {
    const auto checked = checkedHttpAddress(address);
    if (!checked) {
        logLine(QStringLiteral("BROWSER LAUNCH FAILED: not an http(s) address"));
        return QtFuture::makeReadyFuture(false);
    }
    if (!platform_.urls) {
        logLine(QStringLiteral("BROWSER LAUNCH FAILED: no URL launcher"));
        return QtFuture::makeReadyFuture(false);
    }
    auto urls = platform_.urls;
    const QUrl url(*checked);
    return guarded<bool>([&] { return urls->openExternally(url); })
        .onFailed([](const std::exception& e) {
            logLine(QStringLiteral("BROWSER LAUNCH FAILED: ") + describeLaunchError(e));
            return false;
        })
        .onFailed([] {
            logLine(QStringLiteral("BROWSER LAUNCH FAILED: unknown error"));
            return false;
        });
}

QFuture<ExternalLaunchResult> ExternalLauncher::launchInBrowser(const QString& address) const {
    // A refused address or an absent URL opener also ends as notInstalled here.
    return openUrlExternally(address).then(
        [](bool opened) { return opened ? ExternalLaunchResult::launched : ExternalLaunchResult::notInstalled; });
}

}  // namespace player
