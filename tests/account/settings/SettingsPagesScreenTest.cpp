/*
 * Runs the notification and the player settings pages against a local service and a fake desktop.
 * Each test logs in or stores a preference first, then builds controller and screen and hands the
 * screen to place(), because the page starts loading as it is created. Notification settings
 * travel over HTTP, so those tests inspect the recorded requests; the player choice ends up in the
 * preferences. Saving is asynchronous, and the snackbar text is the sign that it has finished.
 */
#include "account/SettingsService.h"
#include "account/SettingsViews.h"
#include "account/settings/NotificationSettingsController.h"
#include "account/settings/NotificationSettingsScreen.h"
#include "account/settings/PlayerSettingsController.h"
#include "account/settings/PlayerSettingsScreen.h"
#include "components/LoadingViews.h"
#include "core/AccountStatusService.h"
#include "core/CoreTestFixture.h"
#include "core/Preferences.h"
#include "player/external/ExternalPlayerService.h"
#include "player/external/FakeLaunchPlatform.h"
#include "shell/foundation/Snackbar.h"
#include "shell/navigation/NavController.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {
QString picturePath(const QString& name) {
    const QString dir = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../pictures");
    QDir().mkpath(dir);
    return dir + "/" + name;
}

// Both settings pages in a shown right-to-left window against the local service.
class SettingsPagesTest : public CoreServiceTest {
protected:
    // The base goes first because the API object below takes its client.
    void SetUp() override {
        CoreServiceTest::SetUp();
        TrackedScreenState::setNavControllerOverride(&nav);
        api = std::make_unique<NotificationSettingsApi>(client.get());
        settings.setNotificationSettingsApi(api.get());
        window.setLayoutDirection(Qt::RightToLeft);
        window.resize(1000, 900);
        auto* l = new QVBoxLayout(&window);
        l->setContentsMargins(0, 0, 0, 0);
        window.show();
    }
    // Undoes SetUp in reverse: the screen unregisters while the override still points at nav, and
    // the base is torn down last. If a test stopped before place(), screen is null and the delete
    // does nothing.
    void TearDown() override {
        delete screen;
        TrackedScreenState::setNavControllerOverride(nullptr);
        CoreServiceTest::TearDown();
    }
    // Keeps the pointer for TearDown. The window is already shown, so the layout shows the added
    // page through a queued call; events must run before a visibility check can hold.
    void place(QWidget* s) {
        screen = s;
        window.layout()->addWidget(s);
    }
    QString snack() { return SnackbarHost::of(&window)->currentText(); }

    NavController nav;
    // Declared before settings, which is handed the raw pointer, so the API object is destroyed
    // after it.
    std::unique_ptr<NotificationSettingsApi> api;
    SettingsService settings;
    AccountStatusService account{nullptr};
    // A fixed host system keeps the offered players independent of the machine running the tests.
    // It must be declared before players, whose constructor takes its platform.
    FakeLaunchPlatform desktop{HostSystem::linuxDesktop};
    ExternalPlayerService players{desktop.platform()};
    QWidget window;
    QWidget* screen = nullptr;
};

TEST_F(SettingsPagesTest, NotificationPageLoadsTogglesAndSaves) {
    loginWith("sample-token");
    auto* c = new NotificationSettingsController(settings, account,
                                                 [this](const QString& m) { SnackbarHost::of(&window)->show(m); });
    auto* page = createTrackedScreen<NotificationSettingsScreen>(c);
    place(page);
    EXPECT_EQ(page->pageDescriptor().key, "notification_settings");
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    pumpEvents(30);
    EXPECT_FALSE(page->loadingBox()->isVisible());
    EXPECT_TRUE(page->ticketRow()->value());
    // The service's answer has this switch off, so the click below makes a real change and the "1"
    // in the saved form cannot be a leftover.
    EXPECT_FALSE(page->requestRow()->value());
    QTest::mouseClick(page->requestRow(), Qt::LeftButton);
    EXPECT_TRUE(c->settings().notif_request);
    window.grab().save(picturePath("notification_settings.png"));
    QTest::mouseClick(page->actionsRow()->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return snack() == QStringLiteral("تنظیمات اعلانات با موفقیت ذخیره شد."); }));
    // Loading and saving share this path, so back() picks the latest request, which is the save.
    EXPECT_EQ(service.requestsTo("/api/v2/api_notif_settings.php").back().form.at("notif_request"), "1");
}

TEST_F(SettingsPagesTest, NotificationPageRefusesToSaveAfterAFailedLoad) {
    loginWith("sample-token");
    // Set before the page is created, so that its very first load already gets the 503.
    service.overrideRoute("/api/v2/api_notif_settings.php", RouteOverride{503, "down"});
    auto* c = new NotificationSettingsController(settings, account,
                                                 [this](const QString& m) { SnackbarHost::of(&window)->show(m); });
    auto* page = createTrackedScreen<NotificationSettingsScreen>(c);
    place(page);
    // Loading also ends after a failure, so this wait says nothing about success.
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    QTest::mouseClick(page->actionsRow()->saveButton(), Qt::LeftButton);
    // Waits for any text and compares afterwards, so a wrong message is reported as such instead
    // of as a timeout.
    ASSERT_TRUE(waitUntil([&] { return !snack().isEmpty(); }));
    EXPECT_EQ(snack(), NotificationSettingsController::notLoadedMessage());
    // Loads use GET, so finding nothing else on this path shows that the click sent no save.
    for (const auto& r : service.requestsTo("/api/v2/api_notif_settings.php")) EXPECT_EQ(r.method, "GET");
}

TEST_F(SettingsPagesTest, PlayerPageOffersWhatStartsHereAndExplainsExternalPlayers) {
    // Stored before the controller exists, so the first load finds it and no reload is needed.
    ASSERT_TRUE(Preferences::instance().setString("pref_player", "پلیر MPV"));
    auto* c = new PlayerSettingsController(settings, players,
                                           [this](const QString& m) { SnackbarHost::of(&window)->show(m); });
    auto* page = createTrackedScreen<PlayerSettingsScreen>(c);
    place(page);
    EXPECT_EQ(page->pageDescriptor().key, "player_settings");
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    pumpEvents(30);
    EXPECT_FALSE(page->loadingIndicator()->isVisible());
    EXPECT_EQ(page->playerDropdown()->value(), QStringLiteral("پلیر MPV"));
    EXPECT_TRUE(page->infoText()->isVisible());
    EXPECT_TRUE(page->infoText()->text().startsWith(QStringLiteral("پخش به mpv ")));
    window.grab().save(picturePath("player_settings.png"));

    // This entry needs no explanation text, unlike the external player loaded above.
    c->selectPlayer("کاورو");
    EXPECT_FALSE(page->infoText()->isVisible());
    c->selectPlayer("پلیر Celluloid");
    QTest::mouseClick(page->actionsRow()->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return snack() == QStringLiteral("تنظیمات پخش کننده ذخیره شد."); }));
    // The preference held another player at the start, so this value can only come from the save.
    EXPECT_EQ(Preferences::instance().getString("pref_player"), QStringLiteral("پلیر Celluloid"));
    QTest::mouseClick(page->actionsRow()->resetButton(), Qt::LeftButton);
    // Reset changes the dropdown at once, without a wait; what the preference holds afterwards is
    // not checked.
    EXPECT_EQ(page->playerDropdown()->value(), QStringLiteral("کاورو"));
}

}  // namespace
