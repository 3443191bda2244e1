/*
 * Drives the two account settings controllers without any page: notification switches against a
 * local test service, and the player choice against stored preferences. A controller begins
 * loading as soon as it is built, so a route override, a held route or a stored value meant for
 * the load has to be in place before make() is called. Loads and saves finish later, so the tests
 * wait for a state or message change before they judge the outcome. What the user would be told
 * collects in a message list, which lets a test tell a reported result from one that is only
 * logged.
 */
#include "core/AccountStatusService.h"
#include "core/ApiException.h"
#include "core/CoreTestFixture.h"
#include "core/Preferences.h"
#include "features/account/settings/NotificationSettingsController.h"
#include "features/account/settings/PlayerSettingsController.h"
#include "features/account/settings/SettingsService.h"
#include "features/player/external/ExternalPlayerService.h"
#include "features/player/external/FakeLaunchPlatform.h"
#include "support/WaitsForAnswers.h"

#include <nlohmann/json.hpp>

using namespace account;

namespace {

using nlohmann::json;

// Loading and saving share this path and differ in HTTP method and action, so an override here
// hits both, and request counts include both.
const char* const kPath = "/api/v2/api_notif_settings.php";

// Reading and writing are checked apart from any controller, because a misread switch would be
// sent back to the server by the next save.
TEST(NotificationSettingsModel, ReadsOnlyTheTextOneAsOnAndWritesTheWireForm) {
    const auto s =
        NotificationSettings::fromJson(json{{"notif_ticket", 1}, {"notif_request", "0"}, {"notif_watchlist", true}});
    EXPECT_TRUE(s.notif_ticket);
    EXPECT_FALSE(s.notif_request);
    EXPECT_FALSE(s.notif_watchlist);  // the text form of true is not "1"
    // A key missing from an object reads as off, unlike a default-built value, where it is on.
    EXPECT_FALSE(s.notif_news);
    EXPECT_TRUE(NotificationSettings::fromJson(json{{"notif_news", "1"}}).notif_news);
    // The number 1.0 has the text form "1.0", so it reads as off although it equals 1.
    EXPECT_FALSE(NotificationSettings::fromJson(json{{"notif_news", 1.0}}).notif_news);
    // JSON that is not an object gives a value with the switch off instead of throwing.
    EXPECT_FALSE(NotificationSettings::fromJson(json("x")).notif_ticket);

    const NotificationSettings loaded = NotificationSettings::fromJson(json{{"notif_news", 1}});
    // The source has only news on, so the chain must end as ticket on, request off, watchlist on
    // and news on, which is the 1, 0, 1, 1 expected of the form.
    const auto changed = loaded.withTicket(true).withRequest(false).withWatchlist(true);
    EXPECT_TRUE(changed.notif_news);  // carried from the value copied from
    const FormData form = changed.toForm();
    ASSERT_EQ(form.fields.size(), 4);
    const QStringList keys{"notif_ticket", "notif_request", "notif_watchlist", "notif_news"};
    const QStringList values{"1", "0", "1", "1"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(form.fields[i].first, keys[i]);
        EXPECT_EQ(form.fields[i].second.toString(), values[i]);
    }
    // Defaults are all on. Tests below rely on this to tell defaults from the sample account,
    // whose request switch is off.
    EXPECT_EQ(NotificationSettings{}, (NotificationSettings{true, true, true, true}));
}

// The notification settings against the local service, over a settings
// service that holds the endpoint class.
class NotificationSettingsTest : public CoreServiceTest {
protected:
    void SetUp() override {
        CoreServiceTest::SetUp();
        api = std::make_unique<NotificationSettingsApi>(client.get());
        // The settings service gets a plain pointer while the fixture keeps ownership. Members are
        // destroyed in reverse order, so settings goes before the api it points to.
        settings.setNotificationSettingsApi(api.get());
    }
    // The controller holds pointers into the fixture and its callback captures this, so it must
    // not outlive the test. Local variables of a test body meet that.
    std::unique_ptr<NotificationSettingsController> make() {
        return std::make_unique<NotificationSettingsController>(
            NotificationSettingsController::Dependencies{&settings, &account},
            [this](const QString& m) { messages.append(m); });
    }

    std::unique_ptr<NotificationSettingsApi> api;
    SettingsService settings;
    AccountStatusService account{nullptr};
    QStringList messages;
};

TEST_F(NotificationSettingsTest, LoadsChangesAndSavesPerToken) {
    loginWith("sample-token");
    auto c = make();
    EXPECT_TRUE(c->loading());
    ASSERT_TRUE(waitUntil([&] { return !c->loading(); }));
    EXPECT_TRUE(c->hasLoaded());
    EXPECT_EQ(c->settings(), (NotificationSettings{true, false, true, true}));  // the sample defaults
    EXPECT_EQ(service.requestsTo(kPath).at(0).queryValue("action"), "get");

    // Both switches flip in opposite directions, so a save that sent the loaded values or the
    // defaults would fail the form checks below.
    c->updateNotificationSettings(c->settings().withTicket(false).withRequest(true));
    c->submitNotificationSettings();
    EXPECT_TRUE(c->isSaving());
    ASSERT_TRUE(waitUntil([&] { return !c->isSaving(); }));
    EXPECT_EQ(messages, QStringList{"تنظیمات اعلانات با موفقیت ذخیره شد."});
    // The list is kept in a local because post is a reference into it.
    const auto posts = service.requestsTo(kPath);
    const RecordedRequest& post = posts.back();
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.queryValue("action"), "update");
    EXPECT_NE(post.contentType.find("multipart/form-data"), std::string::npos);
    EXPECT_EQ(post.form.at("notif_ticket"), "0");
    EXPECT_EQ(post.form.at("notif_request"), "1");
    EXPECT_EQ(post.form.at("notif_watchlist"), "1");
    EXPECT_EQ(post.form.at("notif_news"), "1");

    // A fresh page reads what was saved; reset is local only and sends news as "1".
    auto again = make();
    ASSERT_TRUE(waitUntil([&] { return !again->loading(); }));
    EXPECT_EQ(again->settings(), (NotificationSettings{false, true, true, true}));
    // The count is taken before the reset, so a request sent by the reset itself would show as a
    // higher number.
    const size_t before = service.requestsTo(kPath).size();
    again->resetNotificationSettings();
    EXPECT_EQ(again->settings(), NotificationSettings{});
    EXPECT_EQ(service.requestsTo(kPath).size(), before);
}

TEST_F(NotificationSettingsTest, LoggedOutShowsDefaultsAndSendsNothing) {
    auto c = make();
    ASSERT_TRUE(waitUntil([&] { return !c->loading(); }));
    EXPECT_EQ(c->settings(), NotificationSettings{});
    c->submitNotificationSettings();
    ASSERT_TRUE(waitUntil([&] { return !c->isSaving(); }));
    // Finding no request proves little while one could still be on its way, so the network manager
    // is waited for before the list is checked.
    ASSERT_TRUE(waitForAnswersHandled(client->networkAccessManager()));
    EXPECT_TRUE(service.requestsTo(kPath).empty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(NotificationSettingsTest, AFailedLoadNeverLetsASaveOverwriteTheServer) {
    loginWith("sample-token");
    // The HTTP status is 200, so it is the status field in the body that makes this load fail.
    service.overrideRoute(kPath, RouteOverride{200, R"({"status":"error"})"});
    auto c = make();
    ASSERT_TRUE(waitUntil([&] { return !c->loading(); }));
    EXPECT_FALSE(c->hasLoaded());
    EXPECT_TRUE(
        logLines.contains("Error fetching notif settings: ApiException(-): Failed to load notification settings"))
        << logLines.join('\n').toStdString();
    // The switches now hold the all-on defaults. Saving them would turn on the request notice that
    // the sample account has off, which is why the save below must be refused.
    EXPECT_EQ(c->settings(), NotificationSettings{});

    c->submitNotificationSettings();
    ASSERT_TRUE(waitUntil([&] { return !c->isSaving(); }));
    EXPECT_EQ(messages, QStringList{NotificationSettingsController::notLoadedMessage()});
    for (const auto& r : service.requestsTo(kPath)) EXPECT_EQ(r.method, "GET");

    // The refused save loads again; once that succeeds saving works.
    service.clearOverride(kPath);
    ASSERT_TRUE(waitUntil([&] { return c->hasLoaded(); }));
    c->submitNotificationSettings();
    // The first message is the refusal from above, so a count of two means the second save has
    // reported its result.
    ASSERT_TRUE(waitUntil([&] { return messages.size() == 2; }));
    EXPECT_EQ(messages.last(), QStringLiteral("تنظیمات اعلانات با موفقیت ذخیره شد."));
}

TEST_F(NotificationSettingsTest, ASaveAskedDuringTheLoadWaitsForIt) {
    loginWith("sample-token");
    // The hold has to exist before make(), since building the controller already sends the load.
    auto load = service.holdRoute(kPath);
    auto c = make();
    c->submitNotificationSettings();
    // The load may not have reached the service yet, so zero or one request is right here. A
    // second would mean the save did not wait.
    EXPECT_TRUE(service.requestsTo(kPath).size() <= 1);
    // Nothing is saved while the load is on its way.
    ASSERT_TRUE(waitUntil([&] { return load->held(); }, 10000));
    // Counted on the client as well as the service: a save already sent but not yet received would
    // appear only in the client's count.
    EXPECT_EQ(requestsOnTheirWay(client->networkAccessManager()), 1);
    EXPECT_EQ(service.requestsTo(kPath).size(), 1u);
    load->release();
    ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }, 10000));
    const auto reqs = service.requestsTo(kPath);
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].method, "GET");
    EXPECT_EQ(reqs[1].method, "POST");
    // A save built from the defaults would have sent "1".
    EXPECT_EQ(reqs[1].form.at("notif_request"), "0");  // the loaded value, not a default
}

TEST_F(NotificationSettingsTest, SaveFailuresAreLoggedOnly) {
    loginWith("sample-token");
    auto c = make();
    ASSERT_TRUE(waitUntil([&] { return !c->loading(); }));
    struct Case {
        RouteOverride o;
        const char* log;
    };
    const Case cases[] = {
        {RouteOverride{200, R"({"status":"error","message":"x"})"},
         "Error saving notif settings: ApiException(-): Failed to save notification settings"},
        {RouteOverride{200, ""}, "Error saving notif settings: ApiException(-): Failed to save notification settings"},
        {RouteOverride{500, "{}"}, "Error saving notif settings: "},
    };
    // The overrides come after the successful load, so they strike only the saves. Failing the
    // load instead would lead to the refusal message rather than these log lines.
    for (const auto& cs : cases) {
        service.overrideRoute(kPath, cs.o);
        // Cleared for each case so that the single expected line belongs to this save.
        logLines.clear();
        c->submitNotificationSettings();
        ASSERT_TRUE(waitUntil([&] { return !c->isSaving(); }));
        ASSERT_EQ(logLines.size(), 1);
        // Only the start is compared, as the 500 case leaves the exception text after the prefix
        // open.
        EXPECT_TRUE(logLines[0].startsWith(QString::fromUtf8(cs.log))) << logLines[0].toStdString();
    }
    EXPECT_TRUE(messages.isEmpty());
}

class PlayerSettingsTest : public ::testing::Test {
protected:
    ScopedPreferences prefs;
    FakeLaunchPlatform windows{player::HostSystem::windows};
    // Built from the platform declared just above it, so the two must stay in this order.
    player::ExternalPlayerService players{windows.platform()};
    SettingsService settings;
    QStringList messages;
    std::unique_ptr<PlayerSettingsController> make() {
        return std::make_unique<PlayerSettingsController>(PlayerSettingsController::Dependencies{&settings, &players},
                                                          [this](const QString& m) { messages.append(m); });
    }
};

// A stored label that is not offered shows as the default choice, yet the stored text stays:
// "whatever" is displayed as the default while the preference still reads "whatever".
TEST_F(PlayerSettingsTest, LoadNormalisesWithoutRewritingAndSaveStores) {
    struct Case {
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {{nullptr, "کاورو"}, {"پلیر MPV", "پلیر MPV"}, {"پلیر MX", "کاورو"}, {"whatever", "کاورو"}};
    for (const auto& cs : cases) {
        if (cs.stored) {
            ASSERT_TRUE(Preferences::instance().setString("pref_player", cs.stored));
        } else {
            // Preferences carry over between cases, so the case without a stored value removes the
            // key explicitly.
            Preferences::instance().remove("pref_player");
        }
        auto c = make();
        ASSERT_TRUE(waitUntil([&] { return !c->loading(); }));
        EXPECT_EQ(c->setting().label, QString::fromUtf8(cs.shown)) << cs.shown;
        if (cs.stored) {
            EXPECT_EQ(Preferences::instance().getString("pref_player"), QString::fromUtf8(cs.stored));
        }
    }
    // Starts with "whatever" still stored from the last case, so finding the VLC label afterwards
    // proves that the save wrote it.
    auto c = make();
    ASSERT_TRUE(waitUntil([&] { return !c->loading(); }));
    c->selectPlayer("پلیر VLC");
    EXPECT_EQ(c->setting().label, QStringLiteral("پلیر VLC"));
    c->submitPlayerSetting();
    ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages, QStringList{"تنظیمات پخش کننده ذخیره شد."});
    EXPECT_EQ(Preferences::instance().getString("pref_player"), QStringLiteral("پلیر VLC"));
    c->resetPlayerSetting();
    EXPECT_EQ(c->setting().label, QStringLiteral("کاورو"));
    EXPECT_EQ(Preferences::instance().getString("pref_player"), QStringLiteral("پلیر VLC"));  // nothing stored
}

}  // namespace
