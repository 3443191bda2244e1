/*
 * Checks the startup controller on its own, with no widgets, by giving it fake steps that note the
 * order they ran in. FakeStartup hands out a set of steps, a test may swap some of them, and
 * make() builds and starts a controller with short delays. From there the controller runs version,
 * config, token, services, downloads and update check in turn, then either opens the shell through
 * its callback or keeps a release for the download and install calls. Promises that a test
 * finishes by hand hold a step open, and waits run the event loop that carries the answers.
 */
#include "app/StartupController.h"
#include "app/UpdateService.h"
#include "core/Log.h"
#include "support/TestSupport.h"
#include "support/WaitsForPosted.h"
#include "support/WaitsForTimers.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <QElapsedTimer>
#include <QPromise>
#include <QSignalSpy>
#include <QTimer>

namespace {

// The promise is finished before it goes out of scope, because a QPromise destroyed unfinished
// cancels its future. The future keeps the stored result after the promise is gone.
template <typename T>
QFuture<T> readyFuture(T value) {
    QPromise<T> p;
    p.start();
    p.addResult(std::move(value));
    p.finish();
    return p.future();
}

QFuture<void> readyVoid() {
    QPromise<void> p;
    p.start();
    p.finish();
    return p.future();
}

// T can't be deduced from the arguments, so callers name it. The exception is stored in the future
// and thrown when the result is read, which is a different path from a step that throws before
// returning a future.
template <typename T>
QFuture<T> failedFuture(const char* why) {
    QPromise<T> p;
    p.start();
    p.setException(std::make_exception_ptr(std::runtime_error(why)));
    p.finish();
    return p.future();
}

UpdateInfo release(const QString& version = "9.0.0") {
    UpdateInfo info;
    info.latestVersion = version;
    info.downloadUrl = "https://dl.example.com/kavoro_setup.exe";
    return info;
}

// Fake steps that record what ran, in order; every step answers at once unless
// a test replaces it.
struct FakeStartup {
    std::vector<std::string> calls;
    int shellOpened = 0;
    // Read when the update check runs, not when steps() is called, so it may be set up to that
    // moment. Empty means no release.
    std::optional<UpdateInfo> announced;
    QStringList checkedVersions;
    int downloads = 0;
    std::function<void(double)> lastProgress;
    // Null until a download starts, and replaced by the next one; a test answers the latest
    // download through it.
    std::shared_ptr<QPromise<QString>> pendingDownload;
    QStringList started;

    StartupTimings timings() const {
        StartupTimings t;
        t.readyDelayMs = 20;
        t.shellDelayMs = 60;
        return t;
    }

    // The lambdas hold a pointer to this object, so it must stay in place and outlive the
    // controller; tests declare it before the controller, which is then destroyed first. The
    // returned set is the caller's to change before make(). A replaced step no longer writes to
    // calls unless the replacement does so itself.
    StartupSteps steps() {
        StartupSteps s;
        s.readVersion = [this] {
            calls.push_back("version");
            return QStringLiteral("1.2.3");
        };
        s.fetchRemoteConfig = [this] {
            calls.push_back("config");
            return readyVoid();
        };
        s.loadSessionToken = [this] {
            calls.push_back("token");
            return readyVoid();
        };
        s.initServices = [this] { calls.push_back("services"); };
        s.startDownloadManager = [this] { calls.push_back("downloads"); };
        s.checkUpdate = [this](const QString& v) {
            calls.push_back("check");
            checkedVersions << v;
            return readyFuture(announced);
        };
        s.downloadInstaller = [this](const QString&, std::function<void(double)> progress) {
            ++downloads;
            lastProgress = std::move(progress);
            pendingDownload = std::make_shared<QPromise<QString>>();
            pendingDownload->start();
            return pendingDownload->future();
        };
        s.runInstaller = [this](const QString& path) { started << path; };
        return s;
    }

    // start() has been called when this returns, so steps must be replaced before, and a signal
    // spy attached afterwards misses anything start() itself emitted.
    std::unique_ptr<StartupController> make(StartupSteps s) {
        auto controller = std::make_unique<StartupController>([this] { ++shellOpened; }, std::move(s), timings());
        controller->start();
        return controller;
    }
    std::unique_ptr<StartupController> make() { return make(steps()); }
};

TEST(StartupController, RunsTheStepsInOrderAndOpensTheShellAfterACheckWithoutRelease) {
    FakeStartup f;
    auto c = f.make();
    // Read before any wait, so the version step must have run inside make() rather than from the
    // event loop.
    EXPECT_EQ(c->versionLabel(), QString::fromUtf8("نسخه 1.2.3"));
    ASSERT_TRUE(waitUntil([&] { return f.shellOpened == 1; }, 10000));
    EXPECT_EQ(f.calls, (std::vector<std::string>{"version", "config", "token", "services", "downloads", "check"}));
    EXPECT_EQ(f.checkedVersions, QStringList{"1.2.3"});
    EXPECT_TRUE(c->startupReady());
    EXPECT_FALSE(c->updateInfo().has_value());
    waitPastIntervals(f.timings().shellDelayMs);  // the hand-over would have come by now
    EXPECT_EQ(f.shellOpened, 1);  // once only
}

TEST(StartupController, WaitsForEachAwaitedStepBeforeTheNext) {
    FakeStartup f;
    auto config = std::make_shared<QPromise<void>>();
    auto token = std::make_shared<QPromise<void>>();
    StartupSteps s = f.steps();
    s.fetchRemoteConfig = [&, config] {
        f.calls.push_back("config");
        config->start();
        return config->future();
    };
    s.loadSessionToken = [&, token] {
        f.calls.push_back("token");
        token->start();
        return token->future();
    };
    auto c = f.make(std::move(s));
    ASSERT_TRUE(waitUntil([&] { return f.calls.size() >= 2; }));
    // Delivering what is already posted gives a premature next step the chance to appear in the
    // list; without it the comparison could pass too early.
    deliverPostedEvents();
    EXPECT_EQ(f.calls, (std::vector<std::string>{"version", "config"}));
    config->finish();
    ASSERT_TRUE(waitUntil([&] { return f.calls.size() >= 3; }));
    deliverPostedEvents();
    EXPECT_EQ(f.calls, (std::vector<std::string>{"version", "config", "token"}));
    EXPECT_FALSE(c->startupReady());
    token->finish();
    ASSERT_TRUE(waitUntil([&] { return c->startupReady(); }, 10000));
    EXPECT_EQ(f.calls.back(), "check");
}

TEST(StartupController, AnnouncedReleaseKeepsTheSplash) {
    FakeStartup f;
    f.announced = release();
    auto c = f.make();
    ASSERT_TRUE(waitUntil([&] { return c->updateInfo().has_value(); }, 10000));
    EXPECT_EQ(c->updateInfo()->latestVersion, "9.0.0");
    waitPastIntervals(f.timings().shellDelayMs);  // the hand-over would have come by now
    EXPECT_EQ(f.shellOpened, 0);
    EXPECT_FALSE(c->shellTimerActive());
}

// Steps that fail degrade: the client still reaches the main shell.
TEST(StartupController, FailingStepsDegradeToTheMainShell) {
    struct Case {
        const char* name;
        std::function<void(StartupSteps&)> breakIt;
    };
    // Steps can fail in two ways, by throwing when called or by returning a future that carries an
    // exception, and the list covers both for the config and the check. Each entry starts from
    // intact steps and breaks one.
    const Case cases[] = {
        {"version throws",
         [](StartupSteps& s) { s.readVersion = []() -> QString { throw std::runtime_error("no version"); }; }},
        {"config throws",
         [](StartupSteps& s) { s.fetchRemoteConfig = []() -> QFuture<void> { throw std::runtime_error("x"); }; }},
        {"config fails", [](StartupSteps& s) { s.fetchRemoteConfig = [] { return failedFuture<void>("offline"); }; }},
        {"keyring missing",
         [](StartupSteps& s) { s.loadSessionToken = [] { return failedFuture<void>("no keyring"); }; }},
        {"download manager throws",
         [](StartupSteps& s) { s.startDownloadManager = [] { throw std::runtime_error("x"); }; }},
        {"check fails",
         [](StartupSteps& s) {
             s.checkUpdate = [](const QString&) { return failedFuture<std::optional<UpdateInfo>>("timeout"); };
         }},
        {"check throws",
         [](StartupSteps& s) {
             s.checkUpdate = [](const QString&) -> QFuture<std::optional<UpdateInfo>> {
                 throw std::runtime_error("x");
             };
         }},
    };
    for (const auto& k : cases) {
        FakeStartup f;
        StartupSteps s = f.steps();
        k.breakIt(s);
        auto c = f.make(std::move(s));
        EXPECT_TRUE(waitUntil([&] { return f.shellOpened == 1; }, 10000)) << k.name;
        EXPECT_FALSE(c->startupFailed()) << k.name;
        EXPECT_FALSE(c->updateInfo().has_value()) << k.name;
    }
}

TEST(StartupController, AVersionThatCannotBeReadLeavesTheLabelEmpty) {
    FakeStartup f;
    StartupSteps s = f.steps();
    s.readVersion = []() -> QString { throw std::runtime_error("no version"); };
    auto c = f.make(std::move(s));
    // The label stays wholly empty instead of showing the word for version with nothing after it.
    EXPECT_EQ(c->versionLabel(), "");
}

TEST(StartupController, AServiceContainerThatCannotBeBuiltStopsTheStart) {
    FakeStartup f;
    StartupSteps s = f.steps();
    // Holding the config step open keeps the services step from running until the spy below is
    // attached, so the change signal of the failure can't be missed.
    auto config = std::make_shared<QPromise<void>>();
    s.fetchRemoteConfig = [&, config] {
        f.calls.push_back("config");
        config->start();
        return config->future();
    };
    s.initServices = [&] {
        f.calls.push_back("services");
        throw std::runtime_error("broken");
    };
    auto c = f.make(std::move(s));
    QSignalSpy changed(c.get(), &StartupController::changed);
    config->finish();
    ASSERT_TRUE(waitUntil([&] { return c->startupFailed(); }, 10000));
    waitPastIntervals(f.timings().shellDelayMs);  // the hand-over would have come by now
    EXPECT_EQ(f.calls, (std::vector<std::string>{"version", "config", "token", "services"}));
    EXPECT_EQ(f.shellOpened, 0);
    EXPECT_FALSE(c->startupReady());
    EXPECT_GE(changed.count(), 1);
}

TEST(StartupController, TimersThatFireAfterDisposalDoNothing) {
    FakeStartup f;
    auto check = std::make_shared<QPromise<std::optional<UpdateInfo>>>();
    StartupSteps s = f.steps();
    s.checkUpdate = [check](const QString&) {
        check->start();
        return check->future();
    };
    auto c = f.make(std::move(s));
    // The spies are attached before the wait, so their zero counts cover the time up to dispose()
    // as well as everything after it.
    QSignalSpy changed(c.get(), &StartupController::changed);
    QSignalSpy ready(c.get(), &StartupController::startupReadyChanged);
    QSignalSpy info(c.get(), &StartupController::updateInfoChanged);
    // The ready timer has to be running when dispose() is called; it lasts 20 ms, and disposing
    // earlier would leave no timer to test.
    EXPECT_TRUE(waitUntil([&] { return c->readyTimerActive(); }));
    c->dispose();
    check->addResult(std::nullopt);  // the check answers after the splash has gone
    check->finish();
    deliverPostedEvents();
    waitPastIntervals(f.timings().shellDelayMs);  // the hand-over would have come by now
    EXPECT_FALSE(c->startupReady());
    EXPECT_EQ(f.shellOpened, 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(ready.count(), 0);
    EXPECT_EQ(info.count(), 0);
}

TEST(StartupController, ShellTimerAfterDisposalDoesNotOpenTheShell) {
    FakeStartup f;
    auto c = f.make();
    ASSERT_TRUE(waitUntil([&] { return c->shellTimerActive(); }, 10000));
    c->dispose();
    waitPastIntervals(f.timings().shellDelayMs);  // the hand-over would have come by now
    EXPECT_EQ(f.shellOpened, 0);
}

class StartupDownload : public ::testing::Test {
protected:
    // The release is set before make() so that the check finds it. A failed ASSERT in SetUp makes
    // gtest skip the test body, so tests can rely on updateInfo() being present.
    void SetUp() override {
        f.announced = release();
        c = f.make();
        ASSERT_TRUE(waitUntil([&] { return c->updateInfo().has_value(); }, 10000));
    }
    // Declared before the controller: members are destroyed in reverse order, so the controller
    // goes while the fake its steps point to still exists.
    FakeStartup f;
    std::unique_ptr<StartupController> c;
};

TEST_F(StartupDownload, ProgressThenInstallerPathAndASecondPressStartsNothing) {
    c->downloadAnnouncedUpdate();
    c->downloadAnnouncedUpdate();  // while downloading
    EXPECT_EQ(f.downloads, 1);
    EXPECT_TRUE(c->updateDownloading());
    EXPECT_EQ(c->updateProgress(), 0.0);
    f.lastProgress(0.25);
    EXPECT_DOUBLE_EQ(c->updateProgress(), 0.25);
    f.lastProgress(1.5);  // a server that sends more than it announced
    // Fractions above 1 are capped: 1.5 is stored as 1.0.
    EXPECT_DOUBLE_EQ(c->updateProgress(), 1.0);
    f.pendingDownload->addResult("/tmp/x/kavoro_update.exe");
    f.pendingDownload->finish();
    ASSERT_TRUE(waitUntil([&] { return !c->updateDownloading(); }, 10000));
    EXPECT_EQ(c->installerPath(), "/tmp/x/kavoro_update.exe");
    EXPECT_FALSE(c->errorText().has_value());
}

TEST_F(StartupDownload, FailureShowsTheErrorAndBringsTheDownloadButtonBack) {
    c->downloadAnnouncedUpdate();
    f.pendingDownload->setException(std::make_exception_ptr(InstallerError("stalled")));
    f.pendingDownload->finish();
    ASSERT_TRUE(waitUntil([&] { return !c->updateDownloading(); }, 10000));
    EXPECT_EQ(c->errorText(), StartupController::kDownloadFailedText);
    EXPECT_EQ(c->installerPath(), "");
    c->downloadAnnouncedUpdate();  // the button works again
    EXPECT_EQ(f.downloads, 2);
    EXPECT_FALSE(c->errorText().has_value());  // cleared by the new attempt
}

TEST_F(StartupDownload, InstallRunsTheInstallerAndARefusalClearsThePath) {
    c->installUpdate();  // nothing downloaded yet
    EXPECT_TRUE(f.started.isEmpty());

    c->downloadAnnouncedUpdate();
    f.pendingDownload->addResult("/tmp/x/kavoro_update.exe");
    f.pendingDownload->finish();
    ASSERT_TRUE(waitUntil([&] { return !c->installerPath().isEmpty(); }, 10000));
    c->installUpdate();
    EXPECT_EQ(f.started, QStringList{"/tmp/x/kavoro_update.exe"});
    EXPECT_EQ(c->installerPath(), "/tmp/x/kavoro_update.exe");  // the install button stays
    EXPECT_FALSE(c->errorText().has_value());
}

TEST_F(StartupDownload, StartFailuresShowTheInstallError) {
    struct Case {
        const char* name;
        std::function<void()> thrower;
        // Whether the path survives the failure. A refused installer is forgotten, so it must be
        // downloaded again, while one that merely failed to start can be run again.
        bool pathKept;
    };
    const Case cases[] = {
        {"refused", [] { throw InstallerRefused("not signed"); }, false},
        {"cannot start", [] { throw InstallerError("start failed"); }, true},
    };
    for (const auto& k : cases) {
        // Uses its own fake rather than the fixture's, whose controller was started in SetUp with
        // the steps it had then.
        FakeStartup g;
        g.announced = release();
        StartupSteps s = g.steps();
        s.runInstaller = [&k](const QString&) { k.thrower(); };
        auto d = g.make(std::move(s));
        ASSERT_TRUE(waitUntil([&] { return d->updateInfo().has_value(); }, 10000));
        d->downloadAnnouncedUpdate();
        g.pendingDownload->addResult("/tmp/x/kavoro_update.exe");
        g.pendingDownload->finish();
        ASSERT_TRUE(waitUntil([&] { return !d->installerPath().isEmpty(); }, 10000));
        d->installUpdate();
        EXPECT_EQ(d->errorText(), StartupController::kInstallFailedText) << k.name;
        EXPECT_EQ(!d->installerPath().isEmpty(), k.pathKept) << k.name;
    }
}

TEST_F(StartupDownload, ProgressAfterDisposalChangesNothing) {
    c->downloadAnnouncedUpdate();
    QSignalSpy changed(c.get(), &StartupController::changed);
    c->dispose();
    // The callback the fake kept is called on a controller that is disposed but not destroyed, and
    // must leave the progress at its starting 0.
    f.lastProgress(0.5);
    f.pendingDownload->addResult("/tmp/x/kavoro_update.exe");
    f.pendingDownload->finish();
    deliverPostedEvents();
    EXPECT_EQ(c->updateProgress(), 0.0);
    EXPECT_EQ(c->installerPath(), "");
    EXPECT_EQ(changed.count(), 0);
}

// With the real timings: ready 50 ms after the container is built, the main
// shell 2 seconds after a check without a release.
TEST(StartupController, RealTimingsOpenTheShellTwoSecondsAfterTheCheck) {
    FakeStartup f;
    QElapsedTimer sinceCheck;
    StartupSteps s = f.steps();
    s.checkUpdate = [&](const QString&) {
        sinceCheck.start();
        return readyFuture(std::optional<UpdateInfo>());
    };
    // Built directly instead of through make(), which would pass its short delays; leaving the
    // argument out gives the default ones.
    StartupController c([&] { ++f.shellOpened; }, std::move(s));
    c.start();
    ASSERT_TRUE(waitUntil([&] { return c.startupReady(); }, 10000));
    // Slack of 5 ms below the 50 ms delay, and of 10 ms below the two seconds at the end, allows
    // for timers that fire a little early.
    EXPECT_GE(sinceCheck.elapsed(), 45);
    EXPECT_EQ(f.shellOpened, 0);
    // The hand-over waits on a two-second timer; a busy machine only makes it later.
    ASSERT_TRUE(waitUntil([&] { return c.shellTimerActive() || f.shellOpened == 1; }, 10000));
    // The controller may have more than one timer, so the largest interval among the active
    // single-shot ones is taken as the hand-over's.
    int shellInterval = 0;
    for (const QTimer* t : c.findChildren<QTimer*>())
        if (t->isActive() && t->isSingleShot()) shellInterval = std::max(shellInterval, t->interval());
    // Once the shell has opened, its timer is no longer active and the interval would read 0, so
    // the check applies only while the hand-over is pending.
    if (f.shellOpened == 0) {
        EXPECT_EQ(shellInterval, 2000);
    }
    ASSERT_TRUE(waitUntil([&] { return f.shellOpened == 1; }, 20000));
    EXPECT_GE(sinceCheck.elapsed(), 1990);
}

TEST(StartupController, AReleaseThisBuildCannotInstallOpensTheShell) {
    FakeStartup f;
    f.announced = release("9.1.0");
    StartupSteps s = f.steps();
    s.canInstallUpdates = [] { return false; };
    QStringList lines;
    setLogSink([&](const QString& l) { lines << l; });
    auto c = f.make(std::move(s));
    const bool opened = waitUntil([&] { return f.shellOpened == 1; }, 10000);
    // The sink refers to the local list, so it is removed before the ASSERT below, which could
    // leave the test early with the sink still installed. That is why the wait's result is kept in
    // a variable first.
    setLogSink({});
    ASSERT_TRUE(opened);
    EXPECT_FALSE(c->updateInfo().has_value());
    EXPECT_TRUE(lines.join('|').contains(QStringLiteral("Update 9.1.0 announced"))) << lines.join('|').toStdString();

    // Where the build can install, the same release keeps the card.
    FakeStartup g;
    g.announced = release("9.1.0");
    StartupSteps t = g.steps();
    t.canInstallUpdates = [] { return true; };
    auto d = g.make(std::move(t));
    ASSERT_TRUE(waitUntil([&] { return d->updateInfo().has_value(); }, 10000));
    waitPastIntervals(g.timings().shellDelayMs);
    EXPECT_EQ(g.shellOpened, 0);
}

}  // namespace
