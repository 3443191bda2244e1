#pragma once

#include "app/CodeSignatureVerifier.h"
#include "app/InstallerLauncher.h"
#include "app/SplashScreen.h"
#include "app/StartupController.h"
#include "app/UpdateDialog.h"
#include "app/UpdateInfo.h"
#include "app/UpdateService.h"

#include <memory>
#include <optional>
#include <QFuture>
#include <QList>
#include <QPair>
#include <QPromise>
#include <QStringList>

// Futures that are already settled.
template <typename T>
QFuture<T> settledFuture(T value) {
    QPromise<T> p;
    p.start();
    p.addResult(std::move(value));
    p.finish();
    return p.future();
}

inline QFuture<void> settledVoid() {
    QPromise<void> p;
    p.start();
    p.finish();
    return p.future();
}

// A verifier that answers as told and remembers what it was asked.
class FakeVerifier : public CodeSignatureVerifier {
public:
    explicit FakeVerifier(bool accept) : accept_(accept) {}
    Result verify(const QString& filePath, const QString& publisher) const override {
        asked.append({filePath, publisher});
        return {accept_, accept_ ? QString() : QStringLiteral("not signed")};
    }
    mutable QList<QPair<QString, QString>> asked;

private:
    bool accept_;
};

// Records what it was asked to open instead of starting anything.
class FakeLauncher : public InstallerLauncher {
public:
    bool open(const QString& filePath) override {
        opened << filePath;
        return succeed;
    }
    QStringList opened;
    bool succeed = true;
};

// An update platform on the two fakes above; `verifier` and `launcher` are left pointing at them.
inline UpdatePlatform fakeUpdatePlatform(bool accept, FakeVerifier*& verifier, FakeLauncher*& launcher) {
    UpdatePlatform platform;
    auto v = std::make_unique<FakeVerifier>(accept);
    auto l = std::make_unique<FakeLauncher>();
    verifier = v.get();
    launcher = l.get();
    platform.verifier = std::move(v);
    platform.launcher = std::move(l);
    return platform;
}

// Start-up steps that answer at once; `announced` is what the check answers.
struct InstantStartup {
    std::optional<UpdateInfo> announced;
    int downloads = 0;
    std::function<void(double)> progress;
    std::shared_ptr<QPromise<QString>> download;
    QStringList started;

    StartupSteps steps() {
        StartupSteps s;
        s.readVersion = [] { return QStringLiteral("1.0.0"); };
        s.fetchRemoteConfig = [] { return settledVoid(); };
        s.loadSessionToken = [] { return settledVoid(); };
        s.initServices = [] {};
        s.startDownloadManager = [] {};
        s.checkUpdate = [this](const QString&) { return settledFuture(announced); };
        s.downloadInstaller = [this](const QString&, std::function<void(double)> p) {
            ++downloads;
            progress = std::move(p);
            download = std::make_shared<QPromise<QString>>();
            download->start();
            return download->future();
        };
        s.runInstaller = [this](const QString& path) { started << path; };
        return s;
    }
};

inline UpdateInfo sampleRelease() {
    UpdateInfo info;
    info.latestVersion = QStringLiteral("1.4.0");
    info.message = QStringLiteral(
        "نسخه جدید با پخش روان‌تر و دانلود سریع‌تر آماده است. برای ادامه، برنامه را بروزرسانی کنید.");
    info.downloadUrl = QStringLiteral("https://dl.example.com/kavoro_setup.exe");
    return info;
}

// The splash builds its update card only for an announced release.
inline bool cardShown(const SplashScreen& splash) {
    return splash.updateDialog() && splash.updateDialog()->isVisible();
}
