#pragma once

#include "app/StartupTimings.h"
#include "app/UpdateInfo.h"

#include <functional>
#include <optional>
#include <QFuture>
#include <QObject>
#include <QString>

class QTimer;
class UpdateService;

// The start-up steps the controller runs, each replaceable (tests use fakes).
struct StartupSteps {
    std::function<QString()> readVersion;  // the application's version text
    std::function<QFuture<void>()> fetchRemoteConfig;
    std::function<QFuture<void>()> loadSessionToken;
    std::function<void()> initServices;
    std::function<void()> startDownloadManager;  // started, not awaited
    // The self-update, run only once the container is built (UpdateService).
    std::function<QFuture<std::optional<UpdateInfo>>(const QString& currentVersion)> checkUpdate;
    std::function<QFuture<QString>(const QString& address, std::function<void(double)> onProgress)> downloadInstaller;
    std::function<void(const QString& path)> runInstaller;  // throws InstallerRefused / InstallerError
    // False where no installer can pass the signature check (empty: true). An
    // announced release is then logged and the client opens as without one,
    // instead of holding the user on a card whose install can never succeed.
    std::function<bool()> canInstallUpdates;
};

// The three update steps over one UpdateService.
void useUpdateService(StartupSteps& steps, std::function<UpdateService&()> service);

// The steps of the running client: the build's version, the remote
// configuration, the session token, the service container, the download
// manager and AppServices' update service.
StartupSteps defaultStartupSteps();

// The application version as built ("1.0.0"): the application object's, else
// the project version compiled in.
QString applicationVersionText();

// Runs the start-up sequence for the splash and carries the self-update.
// Each observable value emits its own signal when it changes; `changed` is the
// controller's own notification. Nothing is emitted after dispose().
class StartupController : public QObject {
    Q_OBJECT
public:
    static inline const QString kDownloadFailedText =
        QStringLiteral("خطا در دانلود فایل! لطفاً اتصال اینترنت را بررسی کنید.");
    static inline const QString kInstallFailedText = QStringLiteral("اجرای فایل بروزرسانی ممکن نشد.");

    // The sequence waits for start(): the splash starts it once its first frame is out, as that frame
    // needs none of it (the first request alone loads the TLS libraries).
    StartupController(std::function<void()> onOpenMainShell, StartupSteps steps = defaultStartupSteps(),
                      StartupTimings timings = {}, QObject* parent = nullptr);
    ~StartupController() override;

    // Runs the start-up sequence; later calls do nothing.
    void start();
    bool started() const { return started_; }

    const QString& versionLabel() const { return versionLabel_; }
    bool startupReady() const { return startupReady_; }
    const std::optional<UpdateInfo>& updateInfo() const { return updateInfo_; }
    bool updateDownloading() const { return updateDownloading_; }
    double updateProgress() const { return updateProgress_; }
    const QString& installerPath() const { return installerPath_; }
    const std::optional<QString>& errorText() const { return errorText_; }
    // The service container could not be built: the client cannot go on.
    bool startupFailed() const { return startupFailed_; }
    bool disposed() const { return disposed_; }

    void checkForUpdate(const QString& currentVersion);
    void downloadUpdate(const QString& address);
    // The card's download button: downloadUpdate with the announced address.
    void downloadAnnouncedUpdate();
    void installUpdate();
    // The splash has shown the error text.
    void clearErrorText() { setErrorText(std::nullopt); }
    void dispose();

    bool readyTimerActive() const;
    bool shellTimerActive() const;

Q_SIGNALS:
    void changed();
    void versionLabelChanged();
    void startupReadyChanged();
    void updateInfoChanged();
    void updateDownloadingChanged();
    void updateProgressChanged();
    void installerPathChanged();
    void errorTextChanged();

private:
    void startupSequence();
    void afterRemoteConfig();
    void afterSessionToken();
    void failStartup(const QString& step, const QString& why);
    void startReadyTimer();
    void startShellTimer();
    void notify();

    void setVersionLabel(const QString& v);
    void setStartupReady(bool v);
    void setUpdateInfo(const std::optional<UpdateInfo>& v);
    void setUpdateDownloading(bool v);
    void setUpdateProgress(double v);
    void setInstallerPath(const QString& v);
    void setErrorText(const std::optional<QString>& v);

    std::function<void()> onOpenMainShell_;
    StartupSteps steps_;
    StartupTimings timings_;
    QString version_;

    QString versionLabel_;
    bool startupReady_ = false;
    std::optional<UpdateInfo> updateInfo_;
    bool updateDownloading_ = false;
    double updateProgress_ = 0.0;
    QString installerPath_;
    std::optional<QString> errorText_;
    bool startupFailed_ = false;

    bool disposed_ = false;
    bool started_ = false;
    QTimer* readyTimer_ = nullptr;
    QTimer* shellTimer_ = nullptr;
};
