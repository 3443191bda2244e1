/*
 * Shows the notification and player settings pages in a real right-to-left window and checks what
 * a user would see, partly by reading painted pixels. Each test builds a controller, wraps it in a
 * tracked screen, places that in the window, then waits for the load to end and the window to
 * settle before looking at visibility or pixels. Controller messages go to the window's snackbar,
 * where the tests read them back. The fixture's navigation override must be set before a screen is
 * created and stay until that screen is deleted.
 */
#include "core/AccountStatusService.h"
#include "core/CoreTestFixture.h"
#include "core/Preferences.h"
#include "features/account/settings/NotificationSettingsController.h"
#include "features/account/settings/NotificationSettingsScreen.h"
#include "features/account/settings/PlayerSettingsController.h"
#include "features/account/settings/PlayerSettingsScreen.h"
#include "features/account/settings/SettingsService.h"
#include "features/account/settings/SettingsViews.h"
#include "features/player/external/ExternalPlayerService.h"
#include "features/player/external/FakeLaunchPlatform.h"
#include "support/SettledWindow.h"
#include "ui/components/AccountViews.h"
#include "ui/components/LoadingViews.h"
#include "ui/foundation/Snackbar.h"
#include "ui/navigation/NavController.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace account;

namespace {

// The columns of a shown widget (as the window paints it) that hold text or
// box pixels, brighter than the dark page, in the rows [top, bottom).
QList<int> inkColumns(QWidget* window, QWidget* w, int top = 0, int bottom = -1) {
    // Grabbing from the window includes the background behind the widget. Columns count from the
    // widget's left edge in image pixels, which equal widget units only at a device pixel ratio of
    // 1.
    const QImage img = window->grab(QRect(w->mapTo(window, QPoint(0, 0)), w->size())).toImage();
    // A negative bottom means down to the last row.
    if (bottom < 0) bottom = img.height();
    QList<int> out;
    for (int x = 0; x < img.width(); ++x)
        for (int y = top; y < std::min(bottom, img.height()); ++y)
            if (img.pixelColor(x, y).lightness() > 90) {
                // One bright pixel is enough for a column, so each is listed once and in rising
                // order, as widestGap needs.
                out.append(x);
                break;
            }
    return out;
}

// Counts the empty columns between neighbours: 3, 4, 10 gives 10 - 4 - 1 = 5. With fewer than two
// columns the result is 0, so callers first assert that there is ink.
int widestGap(const QList<int>& columns) {
    int gap = 0;
    for (int i = 1; i < columns.size(); ++i) gap = std::max(gap, columns[i] - columns[i - 1] - 1);
    return gap;
}

// Both settings pages in a shown right-to-left window against the local service.
class SettingsPagesTest : public CoreServiceTest {
protected:
    void SetUp() override {
        CoreServiceTest::SetUp();
        TrackedScreenState::setNavControllerOverride(&nav);
        api = std::make_unique<NotificationSettingsApi>(client.get());
        settings.setNotificationSettingsApi(api.get());
        // Child widgets inherit the direction from the window, so the pages need no setting of
        // their own.
        window.setLayoutDirection(Qt::RightToLeft);
        window.resize(1000, 900);
        auto* l = new QVBoxLayout(&window);
        l->setContentsMargins(0, 0, 0, 0);
        // A child widget reports isVisible() only when its window is shown, so the visibility
        // checks depend on this.
        window.show();
    }
    void TearDown() override {
        // Deleted while the navigation override still stands. Deleting a child also takes it out
        // of the window, so the window's destructor does not delete it again; a test that placed
        // no page deletes null, which does nothing.
        delete screen;
        TrackedScreenState::setNavControllerOverride(nullptr);
        CoreServiceTest::TearDown();
    }
    // Adding to the layout makes the window the parent. Only the latest page is remembered for
    // TearDown, so a test places one page.
    void place(QWidget* s) {
        screen = s;
        window.layout()->addWidget(s);
    }
    QString snack() { return SnackbarHost::of(&window)->currentText(); }

    NavController nav;
    std::unique_ptr<NotificationSettingsApi> api;
    SettingsService settings;
    AccountStatusService account{nullptr};
    FakeLaunchPlatform desktop{player::HostSystem::linuxDesktop};
    player::ExternalPlayerService players{desktop.platform()};
    // Declared after the services and nav, so it is destroyed before them.
    QWidget window;
    QWidget* screen = nullptr;
};

TEST_F(SettingsPagesTest, NotificationPageLoadsTogglesAndSaves) {
    loginWith("sample-token");
    auto* c = new NotificationSettingsController({&settings, &account},
                                                 [this](const QString& m) { SnackbarHost::of(&window)->show(m); });
    auto* page = createTrackedScreen<NotificationSettingsScreen>(c);
    place(page);
    EXPECT_EQ(page->pageDescriptor().key, "notification_settings");
    ASSERT_TRUE(waitUntil([&] { return !c->loading(); }));
    ASSERT_TRUE(waitForSettledWindow(&window));
    EXPECT_FALSE(page->loadingBox()->isVisible());
    EXPECT_TRUE(page->ticketRow()->value());
    EXPECT_FALSE(page->requestRow()->value());
    // The sample account has this switch off. The click changes the controller's value at once,
    // before anything is saved.
    QTest::mouseClick(page->requestRow(), Qt::LeftButton);
    EXPECT_TRUE(c->settings().notif_request);
    ASSERT_TRUE(waitForSettledWindow(&window));
    // Right to left: the heading and each label at the right edge, each box at the left end.
    auto* heading = page->findChild<QLabel*>(QStringLiteral("notification-settings-heading"));
    ASSERT_NE(heading, nullptr);
    const QList<int> headingInk = inkColumns(&window, heading);
    ASSERT_FALSE(headingInk.isEmpty());
    // Ink must reach the last 6 columns and start in the right half. For a heading 900 wide that
    // means a last column of at least 894 and a first one above 450, which text aligned left or
    // centred would miss.
    EXPECT_GE(headingInk.last(), heading->width() - 6);
    EXPECT_GT(headingInk.first(), heading->width() / 2);
    for (SettingsCheckRow* row : {page->ticketRow(), page->requestRow(), page->watchlistRow()}) {
        const QList<int> ink = inkColumns(&window, row);
        ASSERT_FALSE(ink.isEmpty());
        // The box has to begin within the first 4 columns, and the label has to end within 6 of
        // the right edge.
        EXPECT_LT(ink.first(), 4);
        EXPECT_GE(ink.last(), row->width() - 6);
        // In a row 900 wide the empty stretch must exceed 300 columns, which fails if the box sits
        // next to its label.
        EXPECT_GT(widestGap(ink), row->width() / 3);  // the label's free width lies between them
    }
    window.grab().save(testPicturePath("notification_settings.png"));
    QTest::mouseClick(page->actionsRow()->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return snack() == QStringLiteral("تنظیمات اعلانات با موفقیت ذخیره شد."); }));
    // The posted "1" can come only from the click, since the loaded value was off.
    EXPECT_EQ(service.requestsTo("/api/v2/api_notif_settings.php").back().form.at("notif_request"), "1");
}

TEST_F(SettingsPagesTest, NotificationPageRefusesToSaveAfterAFailedLoad) {
    loginWith("sample-token");
    // Set before the controller is built, because that starts the load.
    service.overrideRoute("/api/v2/api_notif_settings.php", RouteOverride{503, "down"});
    auto* c = new NotificationSettingsController({&settings, &account},
                                                 [this](const QString& m) { SnackbarHost::of(&window)->show(m); });
    auto* page = createTrackedScreen<NotificationSettingsScreen>(c);
    place(page);
    ASSERT_TRUE(waitUntil([&] { return !c->loading(); }));
    ASSERT_TRUE(waitForSettledWindow(&window));
    // The page says the switches could not be read instead of showing them all on.
    EXPECT_TRUE(page->failedView()->isVisible());
    EXPECT_FALSE(page->ticketRow()->isVisible());
    EXPECT_FALSE(page->actionsRow()->isVisible());
    window.grab().save(testPicturePath("notification_settings_failed.png"));
    // Called on the controller directly, as the save button is hidden after a failed load.
    c->submitNotificationSettings();
    ASSERT_TRUE(waitUntil([&] { return !snack().isEmpty(); }));
    EXPECT_EQ(snack(), NotificationSettingsController::notLoadedMessage());
    for (const auto& r : service.requestsTo("/api/v2/api_notif_settings.php")) EXPECT_EQ(r.method, "GET");
    // A retry once the server answers shows the server's switches.
    ASSERT_TRUE(waitUntil([&] { return !c->loading(); }));
    // The override is lifted only after loading has ended, so it is the retry click that brings
    // the server's switches in.
    service.clearOverrides();
    QTest::mouseClick(page->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return c->hasLoaded(); }));
    ASSERT_TRUE(waitForSettledWindow(&window));
    EXPECT_FALSE(page->failedView()->isVisible());
    EXPECT_TRUE(page->ticketRow()->isVisible());
    // Off is the server's value; the defaults would show this row on.
    EXPECT_FALSE(page->requestRow()->value());
}

TEST_F(SettingsPagesTest, PlayerPageOffersWhatStartsHereAndExplainsExternalPlayers) {
    // Stored before the controller exists, so that its first load finds it.
    ASSERT_TRUE(Preferences::instance().setString("pref_player", "پلیر MPV"));
    auto* c = new PlayerSettingsController({&settings, &players},
                                           [this](const QString& m) { SnackbarHost::of(&window)->show(m); });
    auto* page = createTrackedScreen<PlayerSettingsScreen>(c);
    place(page);
    EXPECT_EQ(page->pageDescriptor().key, "player_settings");
    ASSERT_TRUE(waitUntil([&] { return !c->loading(); }));
    ASSERT_TRUE(waitForSettledWindow(&window));
    EXPECT_FALSE(page->loadingIndicator()->isVisible());
    EXPECT_EQ(page->playerDropdown()->value(), QStringLiteral("پلیر MPV"));
    EXPECT_TRUE(page->infoText()->isVisible());
    QString shown = page->infoText()->text();
    // U+061C is an invisible direction mark. It is removed so the comparison covers only the
    // readable text.
    shown.remove(QChar(0x061C));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("پخش به mpv ")));
    // The justified notice spreads its first line's spare width over every blank: no hole beside the Latin name.
    const int line = page->infoText()->fontMetrics().lineSpacing();
    // Two rows are trimmed at each end to keep out ink from the next line: with a line spacing of
    // 24, rows 2 to 21 are read.
    const QList<int> firstLine = inkColumns(&window, page->infoText(), 2, line - 2);
    ASSERT_FALSE(firstLine.isEmpty());
    EXPECT_LT(widestGap(firstLine), 20);
    window.grab().save(testPicturePath("player_settings.png"));

    // The default choice has no notice about an external player, so the text hides as soon as it
    // is selected.
    c->selectPlayer("کاورو");
    EXPECT_FALSE(page->infoText()->isVisible());
    c->selectPlayer("پلیر Celluloid");
    QTest::mouseClick(page->actionsRow()->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return snack() == QStringLiteral("تنظیمات پخش کننده ذخیره شد."); }));
    EXPECT_EQ(Preferences::instance().getString("pref_player"), QStringLiteral("پلیر Celluloid"));
    QTest::mouseClick(page->actionsRow()->resetButton(), Qt::LeftButton);
    // The reset reaches the dropdown without a new load.
    EXPECT_EQ(page->playerDropdown()->value(), QStringLiteral("کاورو"));
}

}  // namespace
