#include "core/ScopedOverride.h"
#include "FakeService.h"
#include "features/catalogue/detail/OpenTitleDetail.h"
#include "features/catalogue/detail/TitleDetailController.h"
#include "features/catalogue/detail/TitleDetailScreen.h"
#include "features/catalogue/detail/TitleDetailTabBar.h"
#include "features/catalogue/home/HomeScreen.h"
#include "features/lists/history/ContinueWatchingSection.h"
#include "features/player/builtin/PlayerController.h"
#include "features/player/builtin/PlayerScreen.h"
#include "features/player/builtin/PlayerWidgets.h"
#include "features/player/links/WatchOnlineTab.h"
#include "features/player/media/VideoFrameRenderer.h"
#include "features/player/media/VideoOutputWidget.h"
#include "features/player/service/WatchHistoryStore.h"
#include "PlayerTestSupport.h"
#include "support/SettledWindow.h"
#include "support/WholeClientFixture.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRoute.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <QWindow>

using namespace player;

using namespace player;

namespace {

// The whole client with the real media engine drawing through OpenGL: needs a
// display (run under Xvfb with QT_QPA_PLATFORM=xcb); skipped offscreen.
class WatchEndToEndDisplayTest : public WholeClientTest {
protected:
    void SetUp() override {
        if (const QString missing = playbackDisplayMissing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
        WholeClientTest::SetUp();
        openClient(0.1);
        ASSERT_TRUE(waitForSettledWindow(window.get()));
    }
    void TearDown() override {
        if (window) WholeClientTest::TearDown();
    }

    // Opens the title page of the sample film, its watch tab, and presses play as a user does.
    void pressPlayOnTheSampleFilm() {
        catalogue::openTitleDetail(
            ContentRef(nlohmann::json{{"id", 1001}, {"type", "movie"}, {"title", "The Last Harbor"}}));
        catalogue::TitleDetailScreen* page = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
                page = findShown<catalogue::TitleDetailScreen>();
                return page && page->shownState() == QLatin1String("page");
            },
            10000));
        page->tabBar()->tapTab(1);
        WatchOnlineTab* tab = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
                tab = findShown<WatchOnlineTab>();
                return tab && tab->playButton() && tab->playButton()->isVisible();
            },
            10000));
        window->grab().save(testPicturePath("e2e_watch_tab.png"));
        QTest::mouseClick(tab->playButton(), Qt::LeftButton, {}, tab->playButton()->rect().center());
    }

    PlayerScreen* waitForPlayer() {
        PlayerScreen* player = nullptr;
        waitUntil([&] { return (player = findShown<PlayerScreen>()) != nullptr; }, 10000);
        return player;
    }
};

TEST_F(WatchEndToEndDisplayTest, TitlePageWatchTabPlayLeaveAndResumeFromTheRail) {
    pressPlayOnTheSampleFilm();
    if (HasFatalFailure()) return;

    // Playing: the frames change, the embedded Persian subtitles show.
    PlayerScreen* player = waitForPlayer();
    ASSERT_NE(player, nullptr);
    PlayerController& c = *player->controller();
    ASSERT_TRUE(waitUntil([&] { return c.isReady() && c.position() > kSecond / 2; }, 15000));
    c.setControlsVisible(false);
    c.notify();
    ASSERT_TRUE(waitForSettledWindow(window.get()));
    const QImage first = window->grab().toImage();
    // A second of the video later, with new frames drawn.
    auto* shown = player->findChild<VideoOutputWidget*>();
    ASSERT_NE(shown, nullptr);
    const qint64 firstAt = c.position();
    const int firstFrames = shown->framesDrawn();
    ASSERT_TRUE(
        waitUntil([&] { return c.position() > firstAt + kSecond && shown->framesDrawn() > firstFrames + 5; }, 15000));
    const QImage second = window->grab().toImage();
    first.save(testPicturePath("e2e_player_1.png"));
    second.save(testPicturePath("e2e_player_2.png"));
    const QRect video = QRect(player->mapTo(window.get(), QPoint()), player->size()).adjusted(0, 60, 0, -180);
    EXPECT_GT(differingPixels(first, second, video), 100) << "the video frames did not change";
    ASSERT_TRUE(waitUntil([&] { return !player->subtitleView()->line().isEmpty(); }, 5000));

    // Pause holds the position; a seek moves it; Escape leaves and records the history.
    expectPauseHoldsAndSeekLands(c);
    if (HasFatalFailure()) return;
    QPointer<PlayerScreen> gone(player);
    QTest::keyClick(player->keyboardScope(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return gone.isNull(); }, 5000)) << "the player page stayed";

    WatchHistoryStore store;
    QList<WatchHistoryEntry> history;
    ASSERT_TRUE(waitUntil(
        [&] {
            auto f = store.loadWatchHistory();
            if (!waitForFuture(f)) return false;
            history = f.result();
            return !history.empty();
        },
        5000));
    EXPECT_EQ(history.front().contentId, 1001);
    EXPECT_EQ(history.front().linkId, 10011);
    EXPECT_NEAR(double(history.front().progressSeconds), 8.0, 1.0);

    // Back on the home tab the rail shows the title, and a tap resumes where it stopped.
    AppServices::instance().navigationService->popPage();
    lists::ContinueWatchingSection* rail = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            auto* home = findShown<catalogue::HomeScreen>();
            rail = home ? qobject_cast<lists::ContinueWatchingSection*>(home->continueWatching()) : nullptr;
            return rail && !rail->cards().isEmpty();
        },
        10000));
    lists::ContinueWatchingCard* card = rail->cards().front();
    EXPECT_EQ(card->entry().contentId, 1001);
    ASSERT_TRUE(waitForSettledWindow(window.get()));
    window->grab().save(testPicturePath("e2e_home_rail.png"));
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() - 30));
    PlayerScreen* resumed = waitForPlayer();
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(resumed->controller()->args().startPositionSeconds, history.front().progressSeconds);
    ASSERT_TRUE(waitUntil([&] { return resumed->controller()->isReady(); }, 15000));
    ASSERT_TRUE(waitUntil([&] { return resumed->controller()->position() > 6 * kSecond; }, 5000))
        << "the player did not start where the history stopped";
    QTest::keyClick(resumed->keyboardScope(), Qt::Key_Escape);
    ASSERT_TRUE(waitForSettledWindow(window.get()));
}

// The first player open of a run once switched the window to OpenGL composition: its native window was
// made again (a new id) and a maximised window came back un-maximised. The window stays as it was, with
// the video shown, and again after leaving and opening once more.
class PlayerWindowDisplayTest : public WatchEndToEndDisplayTest,
                                public testing::WithParamInterface<VideoRenderChoice::Way> {};

TEST_P(PlayerWindowDisplayTest, OpeningThePlayerKeepsTheWindowAndItsMaximisedState) {
    ScopedOverride<VideoRenderChoice, videoRenderChoice> way(VideoRenderChoice{GetParam()});
    window->showMaximized();
    ASSERT_TRUE(waitUntil([&] { return window->isMaximized() && window->windowHandle()->isExposed(); }, 5000));
    ASSERT_TRUE(waitForSettledWindow(window.get()));
    const WId id = window->winId();
    const QWindow* handle = window->windowHandle();
    for (int open = 1; open <= 2; ++open) {
        SCOPED_TRACE(open);
        pressPlayOnTheSampleFilm();
        if (HasFatalFailure()) return;
        PlayerScreen* player = waitForPlayer();
        ASSERT_NE(player, nullptr);
        VideoOutputWidget* video = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
                video = player->findChild<VideoOutputWidget*>();
                return video && video->framesDrawn() > 2;
            },
            15000))
            << "no picture";
        EXPECT_EQ(window->winId(), id) << "the window was made again";
        EXPECT_EQ(window->windowHandle(), handle);
        EXPECT_TRUE(window->isMaximized());
        EXPECT_TRUE(window->windowHandle()->windowStates() & Qt::WindowMaximized);
        // Drawn into memory, the player's page leaves the video the window's whole width: each frame goes
        // straight into the window's pixels.
        if (GetParam() == VideoRenderChoice::Way::inMemory) {
            EXPECT_GT(video->framesDrawnInPlace(), 0) << "every frame went through a picture of its own";
        }
        // The picture is in the window itself, where the user sees it.
        const QImage shot = window->grab().toImage();
        shot.save(testPicturePath(QStringLiteral("e2e_player_maximised_%1.png").arg(open)));
        const QRect area = QRect(video->mapTo(window.get(), QPoint()), video->size()).adjusted(0, 80, 0, -200);
        int lit = 0;
        for (int y = area.top(); y < area.bottom(); y += 16)
            for (int x = area.left(); x < area.right(); x += 16) lit += qGray(shot.pixel(x, y)) > 40;
        EXPECT_GT(lit, 50) << "the video area is black";
        QPointer<PlayerScreen> gone(player);
        QTest::keyClick(player->keyboardScope(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return gone.isNull(); }, 5000)) << "the player page stayed";
        EXPECT_EQ(window->winId(), id);
        EXPECT_TRUE(window->isMaximized());
        AppServices::instance().navigationService->popPage();
        ASSERT_TRUE(waitForSettledWindow(window.get()));
    }
}

// Drawn with OpenGL (a machine with a graphics device) and in memory (one whose OpenGL is drawn on the
// processor).
INSTANTIATE_TEST_SUITE_P(Ways, PlayerWindowDisplayTest,
                         testing::Values(VideoRenderChoice::Way::openGl, VideoRenderChoice::Way::inMemory));

}  // namespace
