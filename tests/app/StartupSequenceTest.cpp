/*
 * Drives the splash's start-up sequence on a root navigator against a local HTTP service and
 * watches what comes out: the requests received, the route on top, the update card and the
 * notices. A test first prepares the service's answers and any fixture flag, because startSplash
 * builds the client, the update service and the steps in one go and the sequence then runs by
 * itself from the event loop. An answer without a release leads to a placeholder main shell; an
 * announced one leads to the card, where download and install clicks pass through the controller
 * to a fake verifier and a fake launcher. Progress is followed by polling or through the
 * controller's signals.
 */
#include "app/SplashHandOver.h"
#include "app/SplashScreen.h"
#include "app/SplashWidgets.h"
#include "app/UpdateApi.h"
#include "app/UpdateDialog.h"
#include "app/UpdateService.h"
#include "core/CredentialStore.h"
#include "core/HttpClient.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "core/RemoteConfig.h"
#include "core/Session.h"
#include "FakeService.h"
#include "StartupTestFakes.h"
#include "support/TestSupport.h"
#include "support/WaitsForPosted.h"
#include "support/WaitsForTimers.h"
#include "ui/foundation/Snackbar.h"
#include "ui/navigation/NavController.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRoute.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The splash on a root navigator, run against the local service: the real
// remote configuration, session token and update service; the container and
// the download manager are recorded only.
class StartupSequence : public ::testing::Test {
protected:
    // The token has to be stored before a test starts the splash, since the loadSessionToken step
    // reads it from there. The shell factory is global state, so the old one is kept for TearDown
    // to put back.
    void SetUp() override {
        ASSERT_GT(fs.start(), 0);
        auto store = std::make_unique<MemoryCredentialStore>();
        store->put(kSessionTokenKey, "session-123");
        setCredentialStore(std::move(store));
        resetSessionForTests();
        savedFactory = mainShellFactory();
        mainShellFactory() = makeMainShellPlaceholder;
        root = std::make_unique<Navigator>(NavigationService::rootNavigatorKey());
        root->resize(1200, 700);
        root->show();
    }
    // Tears down from user to used: the navigator with its pages first, since the splash's steps
    // reach the service by reference, then the service, the api and the client, which were built
    // on one another in the opposite order.
    void TearDown() override {
        root.reset();
        service.reset();
        api.reset();
        client.reset();
        mainShellFactory() = savedFactory;
        fs.stop();
        resetSessionForTests();
        resetRemoteConfigToBuiltIn();
    }

    // Needs `api` to exist already. The platform, and with it the fakes, moves into the service,
    // so `verifier` and `launcher` are borrowed pointers that last no longer than `service`.
    // Choosing the platform's own check replaces the fake one, so `verifier` may be read only
    // while platformVerifier is false.
    void makeUpdateService(bool accept) {
        UpdatePlatform platform = fakeUpdatePlatform(accept, verifier, launcher);
        if (platformVerifier) platform.verifier = createPlatformCodeSignatureVerifier();
        platform.installerFolder = dir.path() + "/installer";
        platform.stallTimeoutMs = 2000;
        service = std::make_unique<UpdateService>(*api, std::move(platform));
    }

    // Configuration, session token and update steps do real work, while the container and download
    // manager steps just add a word to `steps`, which so records their order. The navigator gets
    // the splash; keep the result in a QPointer where the hand-over may delete it.
    SplashScreen* startSplash(StartupTimings timings, bool acceptSignatures = true) {
        client = createHttpClient();
        api = std::make_unique<UpdateApi>(*client);
        makeUpdateService(acceptSignatures);
        SplashScreen::Options o;
        o.timings = timings;
        o.steps.readVersion = [] { return QStringLiteral("1.0.0"); };
        o.steps.fetchRemoteConfig = [this] {
            RemoteConfigOptions rc;
            rc.documentUrl = QString::fromStdString(fs.url("/app_config.json"));
            return fetchRemoteConfig(rc);
        };
        o.steps.loadSessionToken = [] { return loadSessionToken(); };
        o.steps.initServices = [this] { steps << "services"; };
        o.steps.startDownloadManager = [this] { steps << "downloads"; };
        useUpdateService(o.steps, [this]() -> UpdateService& { return *service; });
        // `timings` is captured by value because this runs long after startSplash has returned.
        o.openMainShell = [this, timings](SplashScreen* s) { openMainShellFromSplash(s, navigation, timings); };
        auto* splash = new SplashScreen(std::move(o));
        root->push(buildPageRoute(splash, AnimationType::fade));
        return splash;
    }

    // An empty name covers both no route and a route without a page, so it can be polled at any
    // moment of a transition.
    QString topPageName() const {
        PageRoute* top = root->topRoute();
        return top && top->page() ? top->page()->objectName() : QString();
    }

    // Call it after SetUp, since the URL needs the running service, and before startSplash. The
    // installer's address lies on the same service, so its downloads can be counted there.
    void announce() {
        fs.data("update") = {{"available", true},
                             {"latest_version", "1.4.0"},
                             {"message", "نسخه تازه آماده است."},
                             {"download_url", fs.url("/files/update/kavoro_setup.exe")}};
    }

    // Timings short enough to wait out. Tests proving that no hand-over happens wait past this
    // shellDelayMs, so both follow when it changes.
    static StartupTimings fast() {
        StartupTimings t;
        t.shellDelayMs = 100;
        t.readyDelayMs = 5;
        t.snackbarMs = 300;
        t.updateCardIntroMs = 20;
        t.shellForwardMs = 40;
        t.shellReverseMs = 20;
        return t;
    }

    // Read while startSplash builds the update service, so set it before that call.
    bool platformVerifier = false;  // this build's own signature check instead of the fake
    FakeService fs;
    QTemporaryDir dir;
    NavController navController;
    // Built from navController, which therefore has to be declared above it.
    NavigationService navigation{navController};
    std::unique_ptr<Navigator> root;
    std::unique_ptr<HttpClient> client;
    std::unique_ptr<UpdateApi> api;
    std::unique_ptr<UpdateService> service;
    FakeVerifier* verifier = nullptr;
    FakeLauncher* launcher = nullptr;
    QStringList steps;
    MainShellFactory savedFactory;
};

// With the real timings: the main shell replaces the splash about two seconds
// after the update check has answered, with the slide-up route.
TEST_F(StartupSequence, RequestsInOrderThenTheMainShellTwoSecondsAfterTheCheck) {
    fs.data("update") = {{"available", false}};
    QPointer<SplashScreen> splash = startSplash(StartupTimings{});
    QElapsedTimer sinceAnswer;
    // The first `changed` starts the clock; isValid() keeps later ones from restarting it.
    QObject::connect(splash->controller(), &StartupController::changed, [&] {
        if (!sinceAnswer.isValid()) sinceAnswer.start();
    });
    // The hand-over waits on a timer of two seconds; a busy machine only makes it later.
    int handOverMs = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The interval has to be read during the wait, because the controller goes away with
            // the splash. Taking the maximum keeps a shorter timer seen on another poll from
            // hiding the 2000.
            if (splash)
                for (const QTimer* t : splash->controller()->findChildren<QTimer*>())
                    if (t->isActive() && t->isSingleShot()) handOverMs = std::max(handOverMs, t->interval());
            return topPageName() == "mainShellPlaceholder";
        },
        20000));
    ASSERT_TRUE(sinceAnswer.isValid());
    // Leaves 10 ms of slack below the 2000 ms timer.
    EXPECT_GE(sinceAnswer.elapsed(), 1990);
    EXPECT_EQ(handOverMs, 2000);

    std::vector<std::string> paths;
    for (const auto& r : fs.requests()) paths.push_back(r.path);
    // Compares the whole list, so an extra, repeated or reordered request fails too.
    EXPECT_EQ(paths, (std::vector<std::string>{"/app_config.json", kCheckUpdatePath.toStdString()}));
    const auto check = fs.requestsTo(kCheckUpdatePath.toStdString());
    ASSERT_EQ(check.size(), 1u);
    EXPECT_EQ(check[0].queryValue("platform"), "linux");
    EXPECT_EQ(check[0].queryValue("arch"), "x86_64");
    EXPECT_EQ(check[0].authorization, "Bearer session-123");  // loaded before the check
    EXPECT_EQ(steps, (QStringList{"services", "downloads"}));

    PageRoute* shellRoute = root->topRoute();
    EXPECT_EQ(shellRoute->animationType(), AnimationType::slideUp);
    EXPECT_EQ(shellRoute->forwardDurationMs(), 500);
    EXPECT_EQ(shellRoute->reverseDurationMs(), 300);
    EXPECT_EQ(shellRoute->page()->property("initialTab").toInt(), 2);
    // The pointer turns null once the splash is destroyed; a depth of 1 then shows that the shell
    // is the sole route left.
    ASSERT_TRUE(waitUntil([&] { return splash.isNull(); }, 10000));  // replaced, not covered
    EXPECT_EQ(root->depth(), 1);
}

TEST_F(StartupSequence, AFailedCheckStillOpensTheMainShell) {
    // The lambda is called on the spot, merely to fill the override in place.
    fs.overrideRoute(kCheckUpdatePath.toStdString(), [] {
        RouteOverride o;
        o.status = 500;
        o.body = "oops";
        return o;
    }());
    startSplash(fast());
    ASSERT_TRUE(waitUntil([&] { return topPageName() == "mainShellPlaceholder"; }, 5000));
}

// A damaged value costs its key alone, and the main shell tells once what went back to its default.
TEST_F(StartupSequence, TheMainShellTellsWhatADamagedPreferenceFileCost) {
    ScopedPreferences prefs;
    {
        // The inner block closes the file, so its bytes are on disk before the splash starts.
        QFile file(prefs.folder() + "/preferences.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 1e400 is valid JSON text but exceeds the largest double, about 1.8e308, so play_rate is
        // lost while sub_size stays readable.
        file.write("{\"sub_size\":30,\"play_rate\":1e400}");
    }
    fs.data("update") = {{"available", false}};
    startSplash(fast());
    ASSERT_TRUE(waitUntil([&] { return topPageName() == "mainShellPlaceholder"; }, 5000));
    SnackbarHost* host = SnackbarHost::of(root.get());
    ASSERT_TRUE(waitUntil([&] { return host->currentSnack() && host->currentSnack()->isVisible(); }, 5000));
    const QString shown = host->currentText();
    // The notice has to name the playback speed, which was lost, and not the subtitles, whose size
    // of 30 survived.
    EXPECT_TRUE(shown.contains(QStringLiteral("سرعت پخش"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("زیرنویس"))) << shown.toStdString();
    // Once it has slid in, the whole notice is on the window.
    EXPECT_TRUE(waitUntil(
        [&] {
            // Fetched anew on each poll, since the snack may be gone by then; one still sliding in
            // lies partly outside the root and does not count yet.
            QWidget* snack = host->currentSnack();
            return snack && root->rect().contains(QRect(snack->mapTo(root.get(), QPoint(0, 0)), snack->size()));
        },
        5000));
    EXPECT_EQ(Preferences::instance().getInt("sub_size").value_or(0), 30);
    // Told once: the file was written back clean.
    EXPECT_FALSE(Preferences::instance().takeDamage().has_value());
    // The check above covers the values in memory; choosing the folder again makes this one cover
    // the file.
    Preferences::useFolder(prefs.folder());
    EXPECT_FALSE(Preferences::instance().takeDamage().has_value());
}

TEST_F(StartupSequence, AnnouncedReleaseDownloadsWithProgressAndStartsOnlyAnAcceptedInstaller) {
    announce();
    // 256 KiB in 16 KiB chunks makes 16 chunks, 25 ms apart: about 400 ms, enough for several
    // percentages to be seen.
    fs.data("update_installer") = {{"size", 256 * 1024}, {"chunk", 16 * 1024}, {"chunk_delay_ms", 25}};
    QPointer<SplashScreen> splash = startSplash(fast(), /*acceptSignatures=*/true);
    ASSERT_TRUE(waitUntil([&] { return cardShown(*splash); }, 5000));
    UpdateDialog* card = splash->updateDialog();
    EXPECT_EQ(card->messageLabel()->text(), QString::fromUtf8("نسخه تازه آماده است."));

    card->downloadButton()->click();
    card->downloadButton()->click();  // the double press starts nothing more
    // Starts with the label as it stands after the clicks, so last() below always has an entry;
    // the slot then adds a text only when it differs from the previous one.
    QStringList percents{card->percentLabel()->text()};
    QObject::connect(splash->controller(), &StartupController::updateProgressChanged, [&] {
        if (percents.last() != card->percentLabel()->text()) percents << card->percentLabel()->text();
    });
    ASSERT_TRUE(waitUntil([&] { return !splash->controller()->installerPath().isEmpty(); }, 10000));
    EXPECT_EQ(fs.requestsTo("/files/update/kavoro_setup.exe").size(), 1u);
    EXPECT_GE(percents.size(), 3) << percents.join(", ").toStdString();
    EXPECT_EQ(percents.first(), "% 0");
    EXPECT_EQ(percents.last(), "% 100");
    EXPECT_EQ(card->mode(), UpdateDialog::Mode::readyToInstall);

    const QString path = splash->controller()->installerPath();
    // The folder comes from makeUpdateService, and the file name is a fixed one, not the
    // kavoro_setup.exe of the URL.
    EXPECT_TRUE(path.endsWith("/installer/kavoro_update.exe"));
    card->installButton()->click();
    EXPECT_EQ(launcher->opened, QStringList{path});  // the file itself, no arguments
    ASSERT_EQ(verifier->asked.size(), 1);
    EXPECT_EQ(verifier->asked[0].first, path);
    // Starting the installer leaves the card ready, so the button can be pressed again.
    EXPECT_EQ(card->mode(), UpdateDialog::Mode::readyToInstall);
    deliverPostedEvents();
    waitPastIntervals(fast().shellDelayMs);  // the hand-over would have come by now
    EXPECT_EQ(topPageName(), "splashScreen");  // an offered update never leaves the splash
}

TEST_F(StartupSequence, ARefusedInstallerIsNotStartedAndTheDownloadButtonReturns) {
    announce();
    fs.data("update_installer") = {{"size", 4096}};
    QPointer<SplashScreen> splash = startSplash(fast(), /*acceptSignatures=*/false);
    ASSERT_TRUE(waitUntil([&] { return cardShown(*splash); }, 5000));
    UpdateDialog* card = splash->updateDialog();
    card->downloadButton()->click();
    ASSERT_TRUE(waitUntil([&] { return card->mode() == UpdateDialog::Mode::readyToInstall; }, 5000));
    // Taken before the click, because the refusal deletes the file and puts the card back to its
    // offer.
    const QString path = splash->controller()->installerPath();
    card->installButton()->click();
    // Checked without waiting: the verdict and the deletion both happen within the click.
    EXPECT_TRUE(launcher->opened.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(waitUntil([&] { return splash->errorSnackbar()->isShowing(); }));
    EXPECT_EQ(splash->errorSnackbar()->text(), QString::fromUtf8("اجرای فایل بروزرسانی ممکن نشد."));
    EXPECT_EQ(card->mode(), UpdateDialog::Mode::offer);
}

TEST_F(StartupSequence, ABrokenDownloadShowsTheSnackbarAndTheDownloadButtonReturns) {
    announce();
    // The connection drops after 40000 of the 100000 bytes, so the transfer ends 60000 short.
    fs.data("update_installer") = {{"size", 100000}, {"drop_after", 40000}};
    QPointer<SplashScreen> splash = startSplash(fast());
    ASSERT_TRUE(waitUntil([&] { return cardShown(*splash); }, 5000));
    UpdateDialog* card = splash->updateDialog();
    card->downloadButton()->click();
    ASSERT_TRUE(waitUntil([&] { return splash->errorSnackbar()->isShowing(); }, 20000));
    EXPECT_EQ(splash->errorSnackbar()->text(),
              QString::fromUtf8("خطا در دانلود فایل! لطفاً اتصال اینترنت را بررسی کنید."));
    EXPECT_EQ(card->mode(), UpdateDialog::Mode::offer);
    EXPECT_TRUE(splash->controller()->installerPath().isEmpty());
    // A partial download must not stand under the name an installer would be started from.
    EXPECT_FALSE(QFile::exists(dir.path() + "/installer/kavoro_update.exe"));
}

#ifndef _WIN32
// This build has no signature check that could ever accept an installer: an
// announced release is logged and the client opens instead of locking on the card.
TEST_F(StartupSequence, WhereNoInstallerCanBeAcceptedAnAnnouncedReleaseOpensTheMainShell) {
    announce();
    platformVerifier = true;
    QStringList lines;
    setLogSink([&](const QString& l) { lines << l; });
    QPointer<SplashScreen> splash = startSplash(fast());
    // Kept in a variable instead of asserted here: the sink writes to the local `lines`, so it has
    // to be removed before a failed assertion can leave the test.
    const bool opened = waitUntil([&] { return topPageName() == "mainShellPlaceholder"; }, 5000);
    setLogSink({});
    ASSERT_TRUE(opened);
    EXPECT_TRUE(lines.join('|').contains(QStringLiteral("Update 1.4.0 announced"))) << lines.join('|').toStdString();
    EXPECT_TRUE(fs.requestsTo("/files/update/kavoro_setup.exe").empty());
}
#endif

// With a check that can accept a file the mandatory card stays.
TEST_F(StartupSequence, WhereAnInstallerCanBeAcceptedTheAnnouncedReleaseKeepsTheCard) {
    // Same release as in the test above; the verifier alone differs, and it decides between card
    // and main shell.
    announce();
    QPointer<SplashScreen> splash = startSplash(fast(), /*acceptSignatures=*/true);
    ASSERT_TRUE(waitUntil([&] { return cardShown(*splash); }, 10000));
    // Posted events run first, so that a hand-over they might set off has its timer going before
    // the wait begins.
    deliverPostedEvents();
    waitPastIntervals(fast().shellDelayMs);
    EXPECT_EQ(topPageName(), "splashScreen");
}

}  // namespace
