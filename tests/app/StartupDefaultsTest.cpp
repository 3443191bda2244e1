#include "app/RootApp.h"
#include "app/SplashScreen.h"
#include "core/AppServices.h"
#include "core/CredentialStore.h"
#include "core/RemoteConfig.h"
#include "core/Session.h"
#include "FakeService.h"
#include "shell/MainShell.h"
#include "support/TestSupport.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRoute.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QPointer>

namespace {

// The client's own start: the splash with its default steps builds the real
// service container and hands over to the real main shell on the home tab.
TEST(StartupDefaults, TheSplashBuildsTheServicesAndOpensTheMainShell) {
    FakeService fs;
    ASSERT_GT(fs.start(), 0);
    ScopedPreferences prefs;
    setCredentialStore(std::make_unique<MemoryCredentialStore>());
    qputenv("KAVORO_CONFIG_URL", QByteArray::fromStdString(fs.url("/app_config.json")));

    QPointer<SplashScreen> splash;
    auto root = std::make_unique<RootApp>([&]() -> QWidget* {
        splash = new SplashScreen();
        return splash;
    });
    root->resize(1280, 760);
    root->show();
    ASSERT_TRUE(splash);
    ASSERT_TRUE(waitUntil([] { return AppServices::instance().initialized; }, 8000));
    EXPECT_TRUE(AppServices::instance().updateService.isSet());
    EXPECT_EQ(apiBaseUrl(), QString::fromStdString(fs.baseUrl()));
    EXPECT_EQ(splash->versionLabel()->text(), QString::fromUtf8("نسخه ") + QStringLiteral(KAVORO_VERSION));

    Navigator* nav = root->rootNavigator();
    ASSERT_TRUE(waitUntil([&] { return nav->topRoute() && qobject_cast<MainShell*>(nav->topRoute()->page()); }, 8000));
    EXPECT_EQ(fs.requestsTo("/api/v2/api_check_update.php").size(), 1u);
    ASSERT_TRUE(waitUntil([&] { return splash.isNull(); }, 4000));

    root.reset();
    qunsetenv("KAVORO_CONFIG_URL");
    resetRemoteConfigToBuiltIn();
    fs.stop();
}

}  // namespace
