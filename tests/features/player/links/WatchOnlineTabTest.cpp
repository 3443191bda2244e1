/*
 * Drives the watch tab alone in a plain window and checks what its choosers show and where a play
 * ends up. A play asks the local service to resolve the selected link, then either opens the
 * player route, whose page here just records its arguments in `opened`, or starts an external
 * program, recorded in `launch.processes`. Refusals and failures are read from the window's
 * snackbar. The preference, the players and the route must be in place before open() builds the
 * tab; the login may follow later.
 */
#include "LinksTestFixture.h"

#include "app/InitServices.h"
#include "app/RegisterPages.h"
#include "core/Preferences.h"
#include "features/player/builtin/PlayerArgs.h"
#include "features/player/links/WatchOnlineChoosers.h"
#include "features/player/links/WatchOnlineController.h"
#include "features/player/links/WatchOnlineTab.h"
#include "support/SettledWindow.h"
#include "support/WaitsForAnswerCount.h"
#include "ui/components/AnchoredDropdown.h"
#include "ui/foundation/Snackbar.h"
#include "ui/navigation/PageRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

using namespace player;

namespace {

// The tab in a shown right-to-left window over the local service; the player
// route records the arguments it was opened with.
class WatchOnlineTabTest : public LinksServiceTest {
protected:
    // The player route is registered after the base set-up and initServices(), and the empty
    // widget it returns spares these tests the real player page.
    void SetUp() override {
        LinksServiceTest::SetUp();
        initServices();
        registerPage(routes::player, [this](const PageArgs& args) -> QWidget* {
            opened.push_back(PlayerArgs::fromJson(args.data));
            return new QWidget;
        });
        window.resize(900, 500);
        window.setLayoutDirection(Qt::RightToLeft);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, QColor(0x10, 0x10, 0x10));
        window.setPalette(pal);
        window.setAutoFillBackground(true);
        // The layout belongs to the window, and open() adds each new tab through window.layout(),
        // which would be null without this line.
        new QVBoxLayout(&window);
        window.show();
    }
    // The tab goes first, while the services it was built on still stand. The page registry
    // outlives the test, and the recording route captured this fixture, so the app's own pages are
    // registered again before the fixture is gone.
    void TearDown() override {
        delete tab;
        registerAppPages();
        LinksServiceTest::TearDown();
    }

    // Replaces the tab of an earlier call, so pointers to the old tab or its choosers are dead
    // afterwards. It waits for the preference because the player label and the play target depend
    // on it. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    WatchOnlineTab* open(const ContentRef& content) {
        delete tab;
        tab = new WatchOnlineTab(content, services(), &window);
        window.layout()->addWidget(tab);
        EXPECT_TRUE(waitUntil([&] { return tab->controller()->isPreferenceLoaded(); }));
        EXPECT_TRUE(waitForSettledWindow(&window));
        return tab;
    }

    QString snackText() { return SnackbarHost::of(&window)->currentText(); }

    QWidget window;
    WatchOnlineTab* tab = nullptr;
    std::vector<PlayerArgs> opened;
};

TEST_F(WatchOnlineTabTest, ChoosersOfAFilmASeriesAndATitleWithoutLinks) {
    open(title(1001));
    EXPECT_EQ(tab->playerLabel()->text(), QStringLiteral("پخش کننده پیش‌فرض شما: کاورو"));
    EXPECT_EQ(tab->seasonDropdown(), nullptr);
    EXPECT_EQ(tab->episodeDropdown(), nullptr);
    ASSERT_NE(tab->qualityDropdown(), nullptr);
    // The film's preferred type offers one quality; the original offers 4K first.
    tab->controller()->changeWatchType(QStringLiteral("زبان اصلی"));
    ASSERT_TRUE(waitForSettledWindow(&window));
    // The sample lists this type as 720p, 1080p, 4K, so 4K in the field shows that the qualities
    // are ordered, not taken as sent. The chooser is fetched again after the change because the
    // bar may have been rebuilt.
    EXPECT_EQ(tab->qualityDropdown()->shownText(), QStringLiteral("4K"));
    EXPECT_EQ(tab->qualityDropdown()->dropdown()->items().size(), 3);

    open(title(2001));
    ASSERT_NE(tab->seasonDropdown(), nullptr);
    // The sample starts with season 2 episode 3, so S01 and E01 come from ordering, not from the
    // first link.
    EXPECT_EQ(tab->seasonDropdown()->shownText(), QStringLiteral("S01"));
    EXPECT_EQ(tab->episodeDropdown()->shownText(), QStringLiteral("E01"));
    // Choosing from the list goes through the controller and rebuilds the bar.
    tab->seasonDropdown()->dropdown()->openMenu();
    ASSERT_TRUE(waitForSettledWindow(&window));
    // The season changes while the list is still open, so the bar is rebuilt under an open menu.
    tab->controller()->changeWatchSeason(2);
    ASSERT_TRUE(waitForSettledWindow(&window));
    EXPECT_EQ(tab->seasonDropdown()->shownText(), QStringLiteral("S02"));

    open(title(2002));  // all links in season 0: chosen by episode alone
    EXPECT_EQ(tab->seasonDropdown(), nullptr);
    ASSERT_NE(tab->episodeDropdown(), nullptr);
    EXPECT_EQ(tab->episodeDropdown()->shownText(), QStringLiteral("E01"));

    open(title(1002));
    ASSERT_NE(tab->emptyLabel(), nullptr);
    EXPECT_EQ(tab->emptyLabel()->text(), QStringLiteral("لینک پخشی برای این عنوان یافت نشد."));
    // Without links the play button is absent, not merely disabled, so callers must expect null
    // here.
    EXPECT_EQ(tab->playButton(), nullptr);

    open(title(2001));
    window.grab().save(testPicturePath(QStringLiteral("watch-online-series.png")));
}

TEST_F(WatchOnlineTabTest, PlayingInTheBuiltInPlayer) {
    open(title(1001));
    // Nobody is logged in yet: the play ends with a message, the controller is idle again and no
    // page opens.
    await(tab->playSelectedLink());
    EXPECT_EQ(snackText(), QStringLiteral("برای تماشای آنلاین ابتدا وارد حساب کاربری خود شوید."));
    EXPECT_EQ(tab->controller()->fetchState(), DetailActionStatus::idle);
    EXPECT_TRUE(opened.empty());
    SnackbarHost::of(&window)->hideCurrent();

    // The login comes after the tab was built, so the same tab must notice it at the next play.
    loginWith("sample-token");
    await(tab->playSelectedLink());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].url, url("/media/video/sample_720p.mkv"));
    EXPECT_EQ(opened[0].title, QStringLiteral("The Last Harbor"));
    EXPECT_EQ(opened[0].contentId, 1001);
    // 10015 is the sole link of the type the film opens with, a 720p one, which matches the
    // address above.
    EXPECT_EQ(opened[0].linkId, 10015);
    EXPECT_EQ(opened[0].season, 0);
    EXPECT_EQ(opened[0].episode, 0);
    EXPECT_EQ(opened[0].startPositionSeconds, 0);

    // A series passes the season and episode chosen when play was tapped.
    open(title(2001));
    tab->controller()->changeWatchSeason(2);
    // Season 2 and episode 3 both differ from the S01 and E01 the tab opens with, so defaults
    // passed by mistake would fail the checks below.
    tab->controller()->changeWatchEpisode(3);
    await(tab->playSelectedLink());
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].season, 2);
    EXPECT_EQ(opened[1].episode, 3);
    EXPECT_EQ(opened[1].title, QStringLiteral("House of Echoes"));

    // A failed resolution shows its message; a title without names plays as "Unknown Title".
    service.overrideRoute("/api/v2/api_download.php", RouteOverride{502, "bad gateway"});
    await(tab->playSelectedLink());
    EXPECT_EQ(snackText(), QStringLiteral("خطا در برقراری ارتباط با سرور"));
    // The count is still 2: the failed play opened no page.
    EXPECT_EQ(opened.size(), 2u);
    // Without this the 502 answer would stay in force and the next play would fail as well.
    service.clearOverrides();
    nlohmann::json nameless = title(1001).raw();
    nameless.erase("title");
    open(ContentRef(nameless));
    await(tab->playSelectedLink());
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2].title, QStringLiteral("Unknown Title"));
}

TEST_F(WatchOnlineTabTest, AnExternalPlayerGetsTheAddress) {
    // Stored before open(), since the new tab reads the preference as it loads.
    ASSERT_TRUE(Preferences::instance().setString("pref_player", "پلیر VLC"));
    loginWith("sample-token");
    launch.processes->runnable.insert(QStringLiteral("vlc"));
    // Made anew once vlc is runnable and before open() passes services() to the tab; the same
    // order is kept below when vlc is taken away.
    players = std::make_unique<ExternalPlayerService>(launch.platform());
    open(title(1001));
    EXPECT_EQ(tab->playerLabel()->text(), QStringLiteral("پخش کننده پیش‌فرض شما: پلیر VLC"));
    await(tab->playSelectedLink());
    ASSERT_EQ(launch.processes->starts.size(), 1u);
    EXPECT_EQ(launch.processes->starts[0].program, QStringLiteral("vlc"));
    // The resolved address is the program's one argument, with no options around it.
    EXPECT_EQ(launch.processes->starts[0].arguments, QStringList{url("/media/video/sample_720p.mkv")});
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(snackText().isEmpty());

    launch.processes->runnable.clear();
    players = std::make_unique<ExternalPlayerService>(launch.platform());
    open(title(1001));
    await(tab->playSelectedLink());
    EXPECT_EQ(
        snackText(),
        QStringLiteral(
            "هیچ پخش‌کننده‌ای برای این ویدیو یافت نشد. آیا VLC نصب است؟"));
}

TEST_F(WatchOnlineTabTest, NothingIsShownOnceTheTabIsGone) {
    loginWith("sample-token");
    // The answer is an error with a message of its own, something a living tab would have to
    // report.
    service.overrideRoute("/api/v2/api_download.php",
                          RouteOverride{200, R"({"status":"error","message":"دیر"})", "application/json"});
    open(title(1001));
    // The counter and the hold are both set up before the play, so the request cannot slip past
    // either of them.
    const AnswerCount answers(*client);
    auto answer = service.holdRoute("/api/v2/api_download.php");
    auto f = tab->playSelectedLink();
    ASSERT_TRUE(waitUntil([&] { return tab->controller()->isFetching(); }));
    // Fetching alone tells that the client has begun; this second wait makes sure the request has
    // reached the service before the tab is deleted.
    ASSERT_TRUE(waitUntil([&] { return answer->held(); }));
    delete tab;
    // TearDown() deletes `tab` too, so it must not keep the old address.
    tab = nullptr;
    const int before = answers.value();
    answer->release();
    // Waiting for one more answer than before the release proves that the late answer reached the
    // client. Without it the two checks below could pass just because nothing had arrived yet.
    ASSERT_TRUE(answers.waitFor(before + 1));
    EXPECT_TRUE(snackText().isEmpty());
    EXPECT_TRUE(opened.empty());
}

}  // namespace
