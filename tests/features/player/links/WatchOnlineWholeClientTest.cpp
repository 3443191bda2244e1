/*
 * Plays titles through the whole client: a title page is opened, its watch tab tapped, links
 * chosen and the play button clicked. The results are read from outside, as the link id the
 * service was asked for, the arguments a script on PATH was started with, or the player page that
 * came up. The tests with an external player set PATH and the preference before the tab opens.
 * Those with the built-in player need a display and are skipped without one. Choosing rebuilds the
 * bar, so choosers are fetched from the tab again after each change.
 */
#include "core/Preferences.h"
#include "FakeService.h"
#include "features/catalogue/detail/OpenTitleDetail.h"
#include "features/catalogue/detail/TitleDetailScreen.h"
#include "features/catalogue/detail/TitleDetailTabBar.h"
#include "features/player/builtin/PlayerController.h"
#include "features/player/builtin/PlayerScreen.h"
#include "features/player/builtin/PlayerWidgets.h"
#include "features/player/links/WatchOnlineChoosers.h"
#include "features/player/links/WatchOnlineController.h"
#include "features/player/links/WatchOnlineTab.h"
#include "features/player/PlayerTestSupport.h"
#include "support/SettledWindow.h"
#include "support/WholeClientFixture.h"
#include "ui/components/AnchoredDropdown.h"
#include "ui/navigation/NavigationService.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace player;

namespace {

// The watch tab as the client builds it: the app's services and pages, the
// sample catalogue of the local service, a title page opened like a card tap.
class WatchOnlineWholeClientTest : public WholeClientTest {
protected:
    // The client is opened before the wait, which needs its window.
    void SetUp() override {
        WholeClientTest::SetUp();
        openClient(0.1);
        ASSERT_TRUE(waitForSettledWindow(window.get()));
    }

    // Opens the page from a card with little more than an id, so the links must come from the
    // service. It returns null if the page never shows, which callers check before going on. The
    // wait also asks for a visible play button, so a title without links cannot be opened through
    // this helper.
    WatchOnlineTab* openWatchTab(qint64 id) {
        catalogue::openTitleDetail(ContentRef(nlohmann::json{{"id", id}, {"title", "card"}}));
        catalogue::TitleDetailScreen* page = nullptr;
        EXPECT_TRUE(waitUntil(
            [&] {
                page = findShown<catalogue::TitleDetailScreen>();
                return page && page->shownState() == QLatin1String("page");
            },
            10000));
        if (!page) return nullptr;
        // Tab 1 is the watch tab; it is tapped only once the page reports its "page" state.
        page->tabBar()->tapTab(1);
        WatchOnlineTab* tab = nullptr;
        EXPECT_TRUE(waitUntil(
            [&] {
                tab = findShown<WatchOnlineTab>();
                return tab && tab->controller()->isPreferenceLoaded() && tab->playButton() &&
                    tab->playButton()->isVisible();
            },
            10000));
        return tab;
    }

    // Opens the chooser with a click on its field and clicks its item at `index`.
    void choose(WatchOnlineDropdown* chooser, int index) {
        QTest::mouseClick(chooser->dropdown()->field(), Qt::LeftButton);
        // A failed ASSERT leaves this helper alone and the calling test goes on, so callers wait
        // for the new field text afterwards.
        ASSERT_TRUE(waitUntil([&] { return chooser->dropdown()->isOpen() && chooser->dropdown()->menu(); }));
        const auto items = chooser->dropdown()->menu()->findChildren<QWidget*>("anchoredDropdownItem");
        // The index counts from 0 and must be below the number of items: index 2 needs at least
        // three and picks the third, such as E03.
        ASSERT_GT(items.size(), index);
        QTest::mouseClick(items[index], Qt::LeftButton);
    }

    // The labels a chooser offers, as its open list shows them.
    QStringList offered(WatchOnlineDropdown* chooser) {
        QStringList out;
        chooser->dropdown()->openMenu();
        if (QWidget* menu = chooser->dropdown()->menu())
            for (QWidget* item : menu->findChildren<QWidget*>("anchoredDropdownItem")) {
                QStringList texts;
                // An item may hold several labels; their texts are joined with spaces and trimmed,
                // so one label gives just its own text.
                for (QLabel* l : item->findChildren<QLabel*>()) texts.append(l->text());
                out.append(texts.join(QLatin1Char(' ')).trimmed());
            }
        // The list is closed again, so reading the offers leaves no open menu behind for the next
        // click.
        chooser->dropdown()->closeMenu();
        return out;
    }

    // The link the last play asked the service to resolve.
    std::string lastResolvedLink() {
        const auto asked = service.requestsTo("/api/v2/api_download.php");
        // The latest request counts. An empty string means that none was made, which lets tests
        // wait for a non-empty one.
        return asked.empty() ? std::string() : asked.back().queryValue("link_id");
    }

    void tapPlay(WatchOnlineTab* tab) {
        QTest::mouseClick(tab->playButton(), Qt::LeftButton, {}, tab->playButton()->rect().center());
    }

    // A timeout gives null and records no failure itself, so the caller has to assert on the
    // result.
    PlayerScreen* waitForPlayer() {
        PlayerScreen* player = nullptr;
        waitUntil([&] { return (player = findShown<PlayerScreen>()) != nullptr; }, 10000);
        return player;
    }
};

// A program on PATH under the player's command name that writes down how it was started.
class StandInProgram {
public:
    // Writes an executable shell script named like the player and puts its directory at the front
    // of PATH, so it is found before an installed player of that name. The object must live until
    // the program has been started, since its end restores PATH and removes the directory.
    explicit StandInProgram(const QString& command) : savedPath_(qgetenv("PATH")) {
        record_ = dir_.filePath(QStringLiteral("started.txt"));
        QFile script(dir_.filePath(command));
        script.open(QIODevice::WriteOnly);
        // The script writes to a ".part" file and then renames it, so started() sees either no
        // record or a complete one, never half of the arguments.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + record_.toUtf8() + ".part\"\nmv \"" +
                     record_.toUtf8() + ".part\" \"" + record_.toUtf8() + "\"\n");
        // Closing flushes the script and must come before it is run: Linux refuses to execute a
        // file that is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", dir_.path().toUtf8() + ":" + savedPath_);
    }
    ~StandInProgram() { qputenv("PATH", savedPath_); }
    // The argument count, then each argument, once the program ran.
    QStringList started() const {
        // No record yet gives an empty list, which reads as "not started". A start with one
        // address gives two entries, "1" and the address; the empty part after the last newline is
        // dropped.
        QFile f(record_);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir dir_;
    QByteArray savedPath_;
    QString record_;
};

TEST_F(WatchOnlineWholeClientTest, TheChosenExternalPlayerIsStartedWithTheAddress) {
    StandInProgram mpv(QStringLiteral("mpv"));
    ASSERT_TRUE(Preferences::instance().setString("pref_player", "پلیر MPV"));
    WatchOnlineTab* tab = openWatchTab(1001);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->playerLabel()->text(), QStringLiteral("پخش کننده پیش‌فرض شما: پلیر MPV"));
    tapPlay(tab);
    ASSERT_TRUE(waitUntil([&] { return !mpv.started().isEmpty(); }, 10000)) << "the player program was not started";
    const QString address = QString::fromStdString(service.url("/media/video/sample_1080p.mkv"));
    // The leading "1" is the argument count, so an extra option beside the address would fail
    // here.
    EXPECT_EQ(mpv.started(), (QStringList{QStringLiteral("1"), address}));
    // The window settles first, so a player page that was still on its way in would be found by
    // the next check.
    ASSERT_TRUE(waitForSettledWindow(window.get()));
    EXPECT_EQ(findShown<PlayerScreen>(), nullptr) << "the built-in player opened as well";
}

// Titles whose links carry no season number but do number their episodes offer an episode
// chooser alone, one quality per episode, and play the episode chosen.
TEST_F(WatchOnlineWholeClientTest, LinksWithoutSeasonsAreChosenByEpisode) {
    StandInProgram mpv(QStringLiteral("mpv"));
    ASSERT_TRUE(Preferences::instance().setString("pref_player", "پلیر MPV"));
    // The expected number of episodes and the single quality per title, as the local service's
    // catalogue has them.
    const struct {
        qint64 id;
        int episodes;
        const char* quality;
    } titles[] = {{2003, 7, "720p"}, {3003, 6, "1080p"}};
    for (const auto& t : titles) {
        SCOPED_TRACE(t.id);
        WatchOnlineTab* tab = openWatchTab(t.id);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->seasonDropdown(), nullptr);
        WatchOnlineDropdown* episodes = tab->episodeDropdown();
        ASSERT_NE(episodes, nullptr);
        EXPECT_TRUE(episodes->isVisible());
        QStringList expected;
        // The number is padded to two digits with a zero: 1 becomes E01 and 7 becomes E07.
        for (int e = 1; e <= t.episodes; ++e) expected.append(QStringLiteral("E%1").arg(e, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(offered(episodes), expected);
        EXPECT_EQ(episodes->shownText(), QStringLiteral("E01"));
        EXPECT_EQ(offered(tab->qualityDropdown()), QStringList{QString::fromLatin1(t.quality)});
        // Side by side in the bar, neither covering the other.
        const QRect e(episodes->mapTo(window.get(), QPoint()), episodes->size());
        const QRect q(tab->qualityDropdown()->mapTo(window.get(), QPoint()), tab->qualityDropdown()->size());
        EXPECT_FALSE(e.intersects(q));
        // Two boxes squeezed to nothing would not overlap either, so a least width is asked for
        // too.
        EXPECT_GE(e.width(), 60);

        choose(episodes, 2);
        // The chooser is read from the tab anew, with a null check, because the old pointer may
        // not survive the rebuild that follows a choice.
        ASSERT_TRUE(waitUntil([&] { return tab->episodeDropdown() && tab->episodeDropdown()->shownText() == "E03"; }));
        EXPECT_EQ(offered(tab->qualityDropdown()), QStringList{QString::fromLatin1(t.quality)});
        EXPECT_TRUE(waitForSettledWindow(window.get()));
        tab->grab().save(testPicturePath(QStringLiteral("watch_by_episode_%1.png").arg(t.id)));
        tapPlay(tab);
        ASSERT_TRUE(waitUntil([&] { return !lastResolvedLink().empty(); }, 10000));
        // Link ids here are the title's id times 100 plus the episode: title 2003 with episode 3
        // gives 200303, title 3003 gives 300303.
        EXPECT_EQ(lastResolvedLink(), std::to_string(t.id * 100 + 3));
        ASSERT_TRUE(waitUntil([&] { return !mpv.started().isEmpty(); }, 10000));
        // Otherwise the next round's wait for a resolved link would end at once on this title's
        // request.
        service.clearRequests();
        AppServices::instance().navigationService->popPage();
        // The old tab must be out of sight before the next round, or openWatchTab() could find it
        // in place of the new one.
        ASSERT_TRUE(waitUntil([&] { return findShown<WatchOnlineTab>() == nullptr; }));
    }
}

// A season's file without an episode number (the whole season) is a choice of its own on the
// watch tab, after the episodes, and plays.
TEST_F(WatchOnlineWholeClientTest, AWholeSeasonFileIsOfferedUnderItsOwnLabel) {
    StandInProgram mpv(QStringLiteral("mpv"));
    ASSERT_TRUE(Preferences::instance().setString("pref_player", "پلیر MPV"));
    WatchOnlineTab* tab = openWatchTab(2001);
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab->seasonDropdown(), nullptr);
    EXPECT_EQ(tab->seasonDropdown()->shownText(), QStringLiteral("S01"));
    // The whole-season file follows the numbered episodes, so index 1 below picks it.
    EXPECT_EQ(offered(tab->episodeDropdown()), (QStringList{QStringLiteral("E01"), QStringLiteral("فایل کامل")}));
    choose(tab->episodeDropdown(), 1);
    ASSERT_TRUE(waitUntil(
        [&] { return tab->episodeDropdown() && tab->episodeDropdown()->shownText() == QStringLiteral("فایل کامل"); }));
    EXPECT_EQ(tab->controller()->selectedType(), QStringLiteral("زبان اصلی"));
    EXPECT_EQ(offered(tab->qualityDropdown()), QStringList{QStringLiteral("1080p")});
    EXPECT_TRUE(waitForSettledWindow(window.get()));
    tab->grab().save(testPicturePath(QStringLiteral("watch_whole_season.png")));
    tapPlay(tab);
    ASSERT_TRUE(waitUntil([&] { return !lastResolvedLink().empty(); }, 10000));
    // The id shows that the whole-season file itself was resolved, not episode 1, which was
    // selected before.
    EXPECT_EQ(lastResolvedLink(), "200104");
    ASSERT_TRUE(waitUntil([&] { return !mpv.started().isEmpty(); }, 10000));
    // Season 2 has no such file: its episodes only.
    choose(tab->seasonDropdown(), 1);
    ASSERT_TRUE(waitUntil([&] { return tab->seasonDropdown() && tab->seasonDropdown()->shownText() == "S02"; }));
    // Season 2 offers E01 and E03: a missing episode leaves a gap, and the list is not filled up
    // by counting.
    EXPECT_EQ(offered(tab->episodeDropdown()), (QStringList{QStringLiteral("E01"), QStringLiteral("E03")}));
}

// The same with the real media engine drawing into the window: needs a display
// (run under Xvfb with QT_QPA_PLATFORM=xcb); skipped offscreen.
class WatchOnlineDisplayTest : public WatchOnlineWholeClientTest {
protected:
    void SetUp() override {
        // A non-empty text names what is missing. The skip returns from here before the client is
        // opened, so `window` stays null.
        if (const QString missing = playbackDisplayMissing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
        WatchOnlineWholeClientTest::SetUp();
    }
    void TearDown() override {
        // GoogleTest runs TearDown() even after a skip in SetUp(), so the base tear-down is left
        // out when no window was ever made.
        if (window) WatchOnlineWholeClientTest::TearDown();
    }

    // The message over the waiting layer and its way back, as the user sees them.
    void expectFailureShownAndLeave(PlayerScreen* player, const char* picture) {
        // The limit has to exceed the player's own wait for a first frame, which one of the tests
        // sets to 1500 ms.
        ASSERT_TRUE(waitUntil([&] { return player->loadFailedView()->isVisible(); }, 15000));
        PlayerLoadFailedView* failed = player->loadFailedView();
        EXPECT_EQ(failed->messageLabel()->text(), QStringLiteral("پخش این ویدیو ممکن نشد."));
        ASSERT_TRUE(waitForSettledWindow(window.get()));
        window->grab().save(testPicturePath(QString::fromLatin1(picture)));
        QAbstractButton* back = failed->backButton();
        const QRect page(player->mapTo(window.get(), QPoint()), player->size());
        const QRect button(back->mapTo(window.get(), QPoint()), back->size());
        EXPECT_TRUE(page.contains(button));
        // Centres up to 3 pixels apart pass, which leaves room for rounding.
        EXPECT_LT(std::abs(button.center().x() - page.center().x()), 4);
        // childAt() gives the topmost widget at that point, so any layer lying over the button
        // would be returned in its place.
        EXPECT_EQ(window->childAt(button.center()), back) << "something covers the way back";

        // The pointer turns null when the page is destroyed, so the wait below proves that the
        // page is gone and not just hidden. `player` must not be used after that.
        QPointer<PlayerScreen> gone(player);
        QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
        ASSERT_TRUE(waitUntil([&] { return gone.isNull(); }, 5000)) << "the player page stayed";
        ASSERT_TRUE(waitUntil([&] { return findShown<WatchOnlineTab>() != nullptr; }, 5000));
    }
};

TEST_F(WatchOnlineDisplayTest, AnExpiredLinkEndsTheWaitWithAMessageAndTheWayBack) {
    WatchOnlineTab* tab = openWatchTab(1004);
    ASSERT_NE(tab, nullptr);
    WatchOnlineController* c = tab->controller();
    // The 720p link of this sample title has expired: its address answers 410.
    c->changeWatchLink(c->filteredLinks().last());
    // Guards the choice above: if the last link were no longer the 720p one, the test would go on
    // with a link that still plays.
    ASSERT_EQ(c->selectedLink()->quality, QStringLiteral("720p"));
    ASSERT_TRUE(waitForSettledWindow(window.get()));
    tapPlay(tab);
    PlayerScreen* player = waitForPlayer();
    ASSERT_NE(player, nullptr);
    expectFailureShownAndLeave(player, "player_load_failed_expired.png");
}

TEST_F(WatchOnlineDisplayTest, NoFirstFrameWithinTheBoundEndsTheWaitToo) {
    PlayerTimings timings = playerTimings();
    timings.firstFrameTimeoutMs = 1500;
    // Set before the player page exists and kept in scope until the test ends, so the page is
    // opened and waits under the short bound.
    ScopedPlayerTimings quick(timings);
    RouteOverride hang;
    hang.hang = true;
    // Resolving the link still works and the player opens; just the video's own address gets no
    // useful answer. It is the 1080p file because this test plays the link the tab selects by
    // itself.
    service.overrideRoute("/media/video/sample_1080p.mkv", hang);
    WatchOnlineTab* tab = openWatchTab(1004);
    ASSERT_NE(tab, nullptr);
    tapPlay(tab);
    PlayerScreen* player = waitForPlayer();
    ASSERT_NE(player, nullptr);
    // The message is not there from the start, so its later appearance comes from the wait running
    // out.
    EXPECT_FALSE(player->loadFailedView()->isVisible());
    expectFailureShownAndLeave(player, "player_load_failed_no_frame.png");
}

TEST_F(WatchOnlineDisplayTest, ThePlayerGetsTheLinkAndEpisodeTappedWhileTheChoosersMoveOn) {
    WatchOnlineTab* tab = openWatchTab(2001);
    ASSERT_NE(tab, nullptr);
    WatchOnlineController* c = tab->controller();
    c->changeWatchSeason(2);  // season 2 opens on its episode 1, dubbed in 1080p
    ASSERT_EQ(c->selectedEpisode(), 1);
    ASSERT_TRUE(c->selectedLink().has_value());
    // A copy, because the controller's selection changes below while the tapped link is still
    // needed for comparison.
    const MediaLink tapped = *c->selectedLink();
    ASSERT_EQ(tapped.quality, QStringLiteral("1080p"));
    ASSERT_TRUE(waitForSettledWindow(window.get()));

    // The hold matches this link id alone, so it catches the request of the tapped link and no
    // other.
    auto hold = service.holdRoute("/api/v2/api_download.php", {{"link_id", std::to_string(tapped.id)}});
    tapPlay(tab);
    // The request must have reached the service before the choosers move; otherwise the changes
    // could come before the tap had taken its link.
    ASSERT_TRUE(waitUntil([&] { return hold->held(); }, 10000));
    tab->playButton()->grab().save(testPicturePath(QStringLiteral("watch_play_busy.png")));
    // While the address is on its way the user moves on to episode 3 (another
    // version and quality), then back to season 1.
    c->changeWatchEpisode(3);
    // Makes sure the selection really moved, or the checks at the end would pass without proving
    // anything.
    ASSERT_NE(c->selectedLink()->id, tapped.id);
    c->changeWatchSeason(1);
    // By now the controller stands at season 1, so the season 2 and episode 1 expected below can
    // only come from what was kept at the tap.
    hold->release();

    PlayerScreen* player = waitForPlayer();
    ASSERT_NE(player, nullptr);
    const PlayerArgs& args = player->controller()->args();
    EXPECT_EQ(args.url, QString::fromStdString(service.url("/media/video/sample_1080p.mkv")));
    EXPECT_EQ(args.linkId, tapped.id);
    EXPECT_EQ(args.season, 2);
    EXPECT_EQ(args.episode, 1);
    // Escape is sent to the player's keyboard scope to leave the page, and the window settles
    // before tear-down begins.
    QTest::keyClick(player->keyboardScope(), Qt::Key_Escape);
    ASSERT_TRUE(waitForSettledWindow(window.get()));
}

}  // namespace
