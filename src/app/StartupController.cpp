/*
 * Runs the start-up steps as a chain of futures: version, remote configuration, session token,
 * then services, download manager and update check. Each asynchronous step continues through
 * onSettled, which calls exactly one of two callbacks on the controller's context. Without an
 * installable release the shell timer leads to the main shell; with one the controller holds there
 * and carries the download and the installer start. State changes go through setters that emit on
 * a real change, and dispose() silences all of it.
 */
#include "app/StartupController.h"

#include "app/UpdateService.h"
#include "core/Log.h"

#include <exception>
#include <QPointer>
#include <QTimer>
#include <type_traits>

namespace {

// Works only inside a catch block: the bare throw rethrows the exception being handled, and with
// none in flight it would end the program.
QString currentExceptionText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Runs `ok` with the value, or `fail` with the error text, once `future` has
// settled; nothing runs when `context` is gone by then.
template <typename T, typename Ok, typename Fail>
void onSettled(QFuture<T> future, QObject* context, Ok ok, Fail fail) {
    // Taking the future itself rather than its value makes the continuation run for failed and
    // cancelled futures as well.
    future.then(context, [ok, fail](QFuture<T> done) mutable {
        std::optional<QString> error;
        try {
            done.waitForFinished();  // rethrows the failure of the future
        } catch (...) {
            error = currentExceptionText();
        }
        // A failed future also counts as cancelled in Qt, so this applies only when no exception
        // text was found.
        if (!error && done.isCanceled()) error = QStringLiteral("cancelled");
        if constexpr (std::is_void_v<T>) {
            if (!error) {
                ok();
                return;
            }
        } else {
            // A future can finish without a value, and result() must not be called on it then.
            if (!error && done.resultCount() == 0) error = QStringLiteral("no result");
            if (!error) {
                ok(done.result());
                return;
            }
        }
        fail(*error);
    });
}

// A step that throws before it hands back a future becomes a failed future.
template <typename T, typename Step>
QFuture<T> startStep(const Step& step) {
    try {
        return step();
    } catch (...) {
        // The future returned is already settled, so a step that throws at once and one that fails
        // later both reach the same fail callback.
        QPromise<T> promise;
        promise.start();
        promise.setException(std::current_exception());
        promise.finish();
        return promise.future();
    }
}

// Stands in for a step left empty, so the chain goes on through onSettled in the same way.
QFuture<void> readyVoid() {
    QPromise<void> promise;
    promise.start();
    promise.finish();
    return promise.future();
}

}  // namespace

// The service is fetched inside each lambda, when the step runs, so the steps can be wired up
// before the service exists.
void useUpdateService(StartupSteps& steps, std::function<UpdateService&()> service) {
    steps.checkUpdate = [service](const QString& version) { return service().checkUpdate(version); };
    steps.downloadInstaller = [service](const QString& address, std::function<void(double)> onProgress) {
        return service().downloadInstaller(address, std::move(onProgress));
    };
    steps.runInstaller = [service](const QString& path) { service().runInstaller(path); };
    steps.canInstallUpdates = [service] { return service().canInstallUpdates(); };
}

StartupController::StartupController(std::function<void()> onOpenMainShell, StartupSteps steps, StartupTimings timings,
                                     QObject* parent)
    : QObject(parent), onOpenMainShell_(std::move(onOpenMainShell)), steps_(std::move(steps)), timings_(timings) {}

void StartupController::start() {
    if (started_ || disposed_) return;
    started_ = true;
    startupSequence();
}

StartupController::~StartupController() { dispose(); }

void StartupController::startupSequence() {
    // Each step that fails degrades to what the client can still do: without a
    // version the label stays empty, without the remote configuration the saved
    // or built-in address is used, without the credential store the session is
    // empty. Only a service container that cannot be built stops the start.
    try {
        version_ = steps_.readVersion ? steps_.readVersion() : QString();
    } catch (...) {
        logLine(QStringLiteral("Startup: version unavailable: ") + currentExceptionText());
        version_.clear();
    }
    // version_ keeps the plain text for the update check; only the label gets the prefix.
    setVersionLabel(version_.isEmpty() ? QString() : QStringLiteral("نسخه ") + version_);

    // Success and failure both lead to afterRemoteConfig(), which loads the token only once the
    // configuration has settled.
    QFuture<void> config = steps_.fetchRemoteConfig ? startStep<void>(steps_.fetchRemoteConfig) : readyVoid();
    onSettled(
        config, this, [this] { afterRemoteConfig(); },
        [this](const QString& why) {
            logLine(QStringLiteral("Startup: remote configuration failed: ") + why);
            afterRemoteConfig();
        });
}

void StartupController::afterRemoteConfig() {
    if (disposed_) return;
    QFuture<void> token = steps_.loadSessionToken ? startStep<void>(steps_.loadSessionToken) : readyVoid();
    onSettled(
        token, this, [this] { afterSessionToken(); },
        [this](const QString& why) {
            logLine(QStringLiteral("Startup: session token unavailable: ") + why);
            afterSessionToken();
        });
}

// Building the services is the one step that ends the chain: on failure neither timer nor update
// check starts, so the main shell does not open. A failing download manager is only logged.
void StartupController::afterSessionToken() {
    if (disposed_) return;
    try {
        if (steps_.initServices) steps_.initServices();
    } catch (...) {
        failStartup(QStringLiteral("initServices"), currentExceptionText());
        return;
    }
    try {
        if (steps_.startDownloadManager) steps_.startDownloadManager();
    } catch (...) {
        logLine(QStringLiteral("Startup: download manager failed: ") + currentExceptionText());
    }
    // Started before the check, so readiness does not wait for the server's answer.
    startReadyTimer();
    checkForUpdate(version_);
}

void StartupController::failStartup(const QString& step, const QString& why) {
    logLine(QStringLiteral("STARTUP FAILED (") + step + QStringLiteral("): ") + why);
    if (disposed_) return;
    // This flag has no signal of its own; changed() is what tells listeners.
    startupFailed_ = true;
    notify();
}

void StartupController::startReadyTimer() {
    if (disposed_ || readyTimer_) return;
    readyTimer_ = new QTimer(this);
    readyTimer_->setSingleShot(true);
    readyTimer_->setTimerType(Qt::PreciseTimer);
    readyTimer_->setInterval(timings_.readyDelayMs);
    connect(readyTimer_, &QTimer::timeout, this, [this] {
        if (!disposed_) setStartupReady(true);
    });
    readyTimer_->start();
}

void StartupController::startShellTimer() {
    // The pointer stays set after the timer has fired, so a repeated checkForUpdate() can neither
    // open the shell twice nor restart the wait.
    if (disposed_ || shellTimer_) return;
    shellTimer_ = new QTimer(this);
    shellTimer_->setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the hand-over waits the full time.
    shellTimer_->setTimerType(Qt::PreciseTimer);
    shellTimer_->setInterval(timings_.shellDelayMs);
    connect(shellTimer_, &QTimer::timeout, this, [this] {
        if (!disposed_ && onOpenMainShell_) onOpenMainShell_();
    });
    shellTimer_->start();
}

bool StartupController::readyTimerActive() const { return readyTimer_ && readyTimer_->isActive(); }
bool StartupController::shellTimerActive() const { return shellTimer_ && shellTimer_->isActive(); }

// Ends in one of two ways while not disposed: an installable release is stored and the shell timer
// stays off, or there is none and the timer starts. A failed check counts as no release, so a
// server that cannot be reached does not lock the user out.
void StartupController::checkForUpdate(const QString& currentVersion) {
    if (disposed_) return;
    auto failed = [this](const QString& why) {
        logLine(QStringLiteral("Update check failed: ") + why);
        if (disposed_) return;
        setUpdateInfo(std::nullopt);
        notify();
        startShellTimer();
    };
    QFuture<std::optional<UpdateInfo>> check;
    try {
        // Thrown only to send a missing step down the same path as a failing one.
        if (!steps_.checkUpdate) throw std::runtime_error("no update check");
        check = steps_.checkUpdate(currentVersion);
    } catch (...) {
        failed(currentExceptionText());
        return;
    }
    onSettled(
        check, this,
        [this](std::optional<UpdateInfo> info) {
            if (disposed_) return;
            if (info && steps_.canInstallUpdates && !steps_.canInstallUpdates()) {
                logLine(QStringLiteral("Update ") + info->latestVersion +
                        QStringLiteral(" announced; this build cannot install it, the client opens as usual"));
                info.reset();
            }
            setUpdateInfo(info);
            notify();
            if (!info) startShellTimer();
        },
        failed);
}

void StartupController::downloadAnnouncedUpdate() {
    if (!updateInfo_ || updateInfo_->downloadUrl.isEmpty()) return;
    downloadUpdate(updateInfo_->downloadUrl);
}

void StartupController::downloadUpdate(const QString& address) {
    // One download at a time; the flag is raised before the step is called, so a second request is
    // refused from then on.
    if (disposed_ || updateDownloading_) return;
    setUpdateDownloading(true);
    setUpdateProgress(0.0);
    // Clearing the text lets the same failure message count as a change when a retry fails too.
    setErrorText(std::nullopt);
    notify();

    auto failed = [this](const QString& why) {
        logLine(QStringLiteral("Update download failed: ") + why);
        if (disposed_) return;
        setUpdateDownloading(false);
        // The older installer is deleted before a download starts, so no path is kept.
        setInstallerPath(QString());
        setErrorText(kDownloadFailedText);
        notify();
    };
    // The download holds the progress callback and may outlive the controller, hence the guarded
    // pointer. The settled callbacks can use this, because onSettled drops them with their
    // context.
    QPointer<StartupController> self(this);
    auto progress = [self](double share) {
        if (!self || self->disposed_) return;
        self->setUpdateProgress(share);
        self->notify();
    };
    QFuture<QString> download;
    try {
        if (!steps_.downloadInstaller) throw std::runtime_error("no installer download");
        download = steps_.downloadInstaller(address, progress);
    } catch (...) {
        failed(currentExceptionText());
        return;
    }
    onSettled(
        download, this,
        [this](const QString& path) {
            if (disposed_) return;
            // The path is set before the flag falls; otherwise a listener would briefly see
            // neither a download nor an installer and offer the download again.
            setInstallerPath(path);
            setUpdateDownloading(false);
            notify();
        },
        failed);
}

void StartupController::installUpdate() {
    if (disposed_ || installerPath_.isEmpty()) return;
    try {
        if (!steps_.runInstaller) throw std::runtime_error("no installer start");
        steps_.runInstaller(installerPath_);
    } catch (const InstallerRefused&) {
        // The file is gone; the download button comes back.
        setInstallerPath(QString());
        setErrorText(kInstallFailedText);
        notify();
    } catch (...) {
        // Other failures keep installerPath_, so the same file can be started again.
        logLine(QStringLiteral("Update install failed: ") + currentExceptionText());
        setErrorText(kInstallFailedText);
        notify();
    }
}

// Running futures are not cancelled; their callbacks find disposed_ set and return without
// touching the state.
void StartupController::dispose() {
    if (disposed_) return;
    disposed_ = true;
    if (readyTimer_) readyTimer_->stop();
    if (shellTimer_) shellTimer_->stop();
}

void StartupController::notify() {
    if (!disposed_) Q_EMIT changed();
}

// The setters share one pattern: ignore equal values and calls after dispose(), and store before
// emitting, so a slot that reads the getter sees the new value.
void StartupController::setVersionLabel(const QString& v) {
    if (disposed_ || versionLabel_ == v) return;
    versionLabel_ = v;
    Q_EMIT versionLabelChanged();
}

void StartupController::setStartupReady(bool v) {
    if (disposed_ || startupReady_ == v) return;
    startupReady_ = v;
    Q_EMIT startupReadyChanged();
}

void StartupController::setUpdateInfo(const std::optional<UpdateInfo>& v) {
    if (disposed_ || updateInfo_ == v) return;
    updateInfo_ = v;
    Q_EMIT updateInfoChanged();
}

void StartupController::setUpdateDownloading(bool v) {
    if (disposed_ || updateDownloading_ == v) return;
    updateDownloading_ = v;
    Q_EMIT updateDownloadingChanged();
}

void StartupController::setUpdateProgress(double v) {
    // Clamped before the comparison, so 1.2 followed by 1.3 emits once, as 1.0.
    v = std::clamp(v, 0.0, 1.0);
    if (disposed_ || updateProgress_ == v) return;
    updateProgress_ = v;
    Q_EMIT updateProgressChanged();
}

void StartupController::setInstallerPath(const QString& v) {
    if (disposed_ || installerPath_ == v) return;
    installerPath_ = v;
    Q_EMIT installerPathChanged();
}

void StartupController::setErrorText(const std::optional<QString>& v) {
    if (disposed_ || errorText_ == v) return;
    errorText_ = v;
    Q_EMIT errorTextChanged();
}
