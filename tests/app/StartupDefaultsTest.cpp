#include "app/RootApp.h"
#include "app/SplashScreen.h"
#include "app/StartupController.h"
#include "app/StartupTimings.h"
#include "core/AppServices.h"
#include "core/CredentialStore.h"
#include "core/RemoteConfig.h"
#include "core/Session.h"
#include "FakeService.h"
#include "shell/MainShell.h"
#include "support/TestSupport.h"
#include "support/WaitsForPosted.h"
#include "support/WaitsForTimers.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRoute.h"

#include <gtest/gtest.h>
#include <memory>
#include <QEvent>
#include <QLabel>
#include <QPointer>

namespace {

// Counts the paint events a widget receives.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++count;
        return false;
    }
};

// The client's own start: the splash with its default steps, on the real root application, against
// the local service; shown by each test.
class StartupDefaults : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(fs.start(), 0);
        setCredentialStore(std::make_unique<MemoryCredentialStore>());
        qputenv("KAVORO_CONFIG_URL", QByteArray::fromStdString(fs.url("/app_config.json")));
        root = std::make_unique<RootApp>([this]() -> QWidget* {
            splash = new SplashScreen();
            return splash;
        });
        root->resize(1280, 760);
        ASSERT_TRUE(splash);
    }
    void TearDown() override {
        root.reset();
        qunsetenv("KAVORO_CONFIG_URL");
        resetRemoteConfigToBuiltIn();
        fs.stop();
    }

    // The update check follows the service container: the splash's own sequence has built it.
    bool waitForTheUpdateCheck() {
        return waitUntil([&] { return !fs.requestsTo("/api/v2/api_check_update.php").empty(); }, 8000);
    }

    FakeService fs;
    ScopedPreferences prefs;
    QPointer<SplashScreen> splash;
    std::unique_ptr<RootApp> root;
};

// The splash builds the real service container and hands over to the real main shell on the home tab.
TEST_F(StartupDefaults, TheSplashBuildsTheServicesAndOpensTheMainShell) {
    root->show();
    ASSERT_TRUE(waitForTheUpdateCheck());
    EXPECT_TRUE(AppServices::instance().initialized);
    EXPECT_TRUE(AppServices::instance().updateService.isSet());
    EXPECT_EQ(apiBaseUrl(), QString::fromStdString(fs.baseUrl()));
    EXPECT_EQ(splash->versionLabel()->text(), QString::fromUtf8("نسخه ") + QStringLiteral(KAVORO_VERSION));

    Navigator* nav = root->rootNavigator();
    ASSERT_TRUE(
        waitUntil([&] { return nav->topRoute() && qobject_cast<shell::MainShell*>(nav->topRoute()->page()); }, 8000));
    EXPECT_EQ(fs.requestsTo("/api/v2/api_check_update.php").size(), 1u);
    ASSERT_TRUE(waitUntil([&] { return splash.isNull(); }, 10000));
}

// The first frame needs nothing of the start-up sequence: its first request (which alone loads the
// TLS libraries) waits until the splash has painted that frame.
TEST_F(StartupDefaults, TheStartUpRequestsWaitForTheSplashsFirstFrame) {
    PaintCount painted(splash);
    // Not shown yet: what a start would post or time at once has had its turn.
    deliverPostedEvents();
    waitPastIntervals(StartupTimings{}.readyDelayMs);
    EXPECT_FALSE(splash->controller()->started());
    EXPECT_TRUE(fs.requestsTo("/app_config.json").empty());

    bool paintedBeforeStart = false;
    QObject::connect(splash->controller(), &StartupController::versionLabelChanged,
                     [&] { paintedBeforeStart = painted.count > 0; });
    root->show();
    ASSERT_TRUE(waitUntil([&] { return !fs.requestsTo("/app_config.json").empty(); }, 8000));
    EXPECT_TRUE(paintedBeforeStart);
    ASSERT_TRUE(waitForTheUpdateCheck());
}

}  // namespace
