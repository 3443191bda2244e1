/*
 * Checks watch marks at three levels: the parsing of a title's download links into seasons and
 * episodes, the controller that toggles marks, and the section widget that shows them. The
 * controller changes its own marks first and sends the request afterwards, so the tests read a
 * mark straight after a toggle and wait separately for the request to reach the test service. The
 * service keeps its requests in order, which lets a test count those sent to one path and inspect
 * the last. The widget tests drive the same controller through mouse clicks and also follow the
 * episode panel's animation.
 */
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/media/MediaApi.h"
#include "features/catalogue/watch/SeasonLinks.h"
#include "features/catalogue/watch/WatchProgressApi.h"
#include "features/catalogue/watch/WatchStatusController.h"
#include "features/catalogue/watch/WatchStatusSection.h"
#include "support/WaitsForAnswers.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace catalogue;

using nlohmann::json;

namespace {

// The links go in unchecked, so a caller can also pass a malformed value, such as a plain text
// where a list belongs.
ContentRef seriesWithLinks(json links, const char* type = "series", qint64 id = 2001) {
    return ContentRef(json{{"id", id}, {"type", type}, {"downloads", std::move(links)}});
}

TEST(SeasonLinksTest, SeasonsAscendingEpisodesWithoutRepeats) {
    // Season 1 keeps episode 1 and loses episode 0. Season 2 receives 3, then 1 from an entry
    // whose season is the text "2", then 3 again, and ends as 1, 3. Season 3 has nothing but
    // episode 0, so it gets no key at all, and the bare number 5 is skipped.
    const json links = json::array({json{{"season", 2}, {"episode", 3}}, json{{"season", 1}, {"episode", 1}},
                                    json{{"season", "2"}, {"episode", 1}}, json{{"season", 1}, {"episode", 0}},
                                    json{{"season", 2}, {"episode", 3}}, json{{"season", 3}, {"episode", 0}}, json(5)});
    const auto map = seasonEpisodesOf(links);
    EXPECT_EQ(map.keys(), (QList<qint64>{1, 2}));
    EXPECT_EQ(map.value(1), (QList<qint64>{1}));
    EXPECT_EQ(map.value(2), (QList<qint64>{1, 3}));
    // An object in place of a list gives an empty map, not an error.
    EXPECT_TRUE(seasonEpisodesOf(json::object()).isEmpty());
    EXPECT_EQ(watchedEpisodeKey(2, 7), "2_7");
}

class WatchStatusTest : public CatalogueTest {
protected:
    // Returns once the first load has ended, so that load cannot overwrite marks a test sets
    // afterwards. The check is an EXPECT because gtest's ASSERT macros need a function that
    // returns void.
    std::unique_ptr<WatchStatusController> controller(const ContentRef& content) {
        auto c = std::make_unique<WatchStatusController>(content, appWatchProgress(), appAccount());
        EXPECT_TRUE(waitUntil([&] { return !c->loading(); }));
        return c;
    }
};

TEST_F(WatchStatusTest, KindsOfTitles) {
    auto movie = controller(ContentRef(json{{"id", 1001}, {"type", "movie"}}));
    EXPECT_TRUE(movie->isMovie());
    EXPECT_FALSE(movie->hasSeasons());
    // The zero entry is dropped, which leaves no seasons, yet a series without seasons is still
    // not handled as a movie.
    auto bareSeries = controller(seriesWithLinks(json::array({json{{"season", 0}, {"episode", 0}}})));
    EXPECT_FALSE(bareSeries->isMovie());
    EXPECT_FALSE(bareSeries->hasSeasons());
    // An anime differs from a series here: with no readable links it counts as a movie and gets
    // the single mark.
    auto bareAnime = controller(seriesWithLinks("x", "anime"));
    EXPECT_TRUE(bareAnime->isMovie());
}

TEST_F(WatchStatusTest, TogglesSendTheirBodiesAndShowAtOnce) {
    loginWith("token-w");
    auto c = controller(
        seriesWithLinks(json::array({json{{"season", 1}, {"episode", 1}}, json{{"season", 1}, {"episode", 2}},
                                     json{{"season", 1}, {"episode", 3}}})));
    ASSERT_TRUE(c->loggedIn());
    c->toggleEpisodeWatched(1, 2, true);
    // Read without waiting, so this fails if the mark is set only once the answer arrives.
    EXPECT_TRUE(c->isEpisodeWatched(1, 2));
    // With a session, opening the controller has already sent one request to this path to load the
    // marks, so the toggle is the second.
    ASSERT_TRUE(waitUntil([&] { return service.requestsTo("/api/v2/api_watch_progress.php").size() >= 2; }));
    auto single = service.requestsTo("/api/v2/api_watch_progress.php").back();
    EXPECT_EQ(single.method, "POST");
    EXPECT_EQ(single.queryValue("action"), "toggle_single");
    EXPECT_EQ(single.form,
              (std::map<std::string, std::string>{
                  {"content_id", "2001"}, {"season", "1"}, {"episode", "2"}, {"state", "1"}}));

    // One of three watched: the season tap marks all three with one request.
    EXPECT_FALSE(c->isSeasonWatched(1));
    // The new state is the opposite of isSeasonWatched, which needs every episode marked. With
    // only episode 2 marked it is false, so the tap sends true.
    c->toggleSeasonWatched(1, c->seasonEpisodes().value(1), !c->isSeasonWatched(1));
    EXPECT_TRUE(c->isSeasonWatched(1));
    ASSERT_TRUE(waitUntil([&] { return service.requestsTo("/api/v2/api_watch_progress.php").size() >= 3; }));
    auto bulk = service.requestsTo("/api/v2/api_watch_progress.php").back();
    EXPECT_EQ(bulk.queryValue("action"), "toggle_bulk");
    // The whole list travels as JSON text in one form field, including episode 2, which was
    // already marked.
    EXPECT_EQ(bulk.form.at("episodes"), "[1,2,3]");
    EXPECT_EQ(bulk.form.at("state"), "1");
    // All three are marked now, so the same expression gives false and the request carries state
    // 0.
    c->toggleSeasonWatched(1, c->seasonEpisodes().value(1), !c->isSeasonWatched(1));
    ASSERT_TRUE(waitUntil([&] { return service.requestsTo("/api/v2/api_watch_progress.php").size() >= 4; }));
    EXPECT_EQ(service.requestsTo("/api/v2/api_watch_progress.php").back().form.at("state"), "0");

    // The marks are the server's on the next opening.
    const size_t sent = service.requestsTo("/api/v2/api_watch_progress.php").size();
    // The season was just cleared, so episode 3 is the only mark the server should hold after
    // this.
    c->toggleEpisodeWatched(1, 3, true);
    ASSERT_TRUE(waitUntil([&] { return service.requestsTo("/api/v2/api_watch_progress.php").size() > sent; }));
    // A request that has arrived is not yet an answer that was handled. Without this wait the next
    // controller could load while the toggle is still in progress.
    ASSERT_TRUE(waitForAnswersHandled());
    // A new controller shares no marks with the first one, so what it shows must come from its own
    // load.
    auto again = controller(seriesWithLinks(json::array({json{{"season", 1}, {"episode", 3}}})));
    EXPECT_TRUE(again->isEpisodeWatched(1, 3));
    EXPECT_FALSE(again->isEpisodeWatched(1, 1));
}

// Episode 1 is marked before the season toggle and the other two are not. A rollback that simply
// cleared the season would lose episode 1, so the earlier value of each episode has to be
// restored.
TEST_F(WatchStatusTest, AFailedSeasonTogglePutsBackEachMark) {
    loginWith("token-w2");
    auto c = controller(
        seriesWithLinks(json::array({json{{"season", 1}, {"episode", 1}}, json{{"season", 1}, {"episode", 2}},
                                     json{{"season", 1}, {"episode", 3}}})));
    const size_t sent = service.requestsTo("/api/v2/api_watch_progress.php").size();
    c->toggleEpisodeWatched(1, 1, true);
    ASSERT_TRUE(waitUntil([&] { return service.requestsTo("/api/v2/api_watch_progress.php").size() > sent; }));
    // The first toggle must be finished before the route starts to fail, or its mark might not be
    // settled as the starting point for the rollback.
    ASSERT_TRUE(waitForAnswersHandled());
    service.overrideRoute("/api/v2/api_watch_progress.php", RouteOverride{500, "{}"});
    c->toggleSeasonWatched(1, {1, 2, 3}, true);
    // All three show as watched while the failing request is still under way.
    EXPECT_TRUE(c->isSeasonWatched(1));
    ASSERT_TRUE(waitUntil([&] { return c->status() == DetailActionStatus::error; }));
    EXPECT_TRUE(c->isEpisodeWatched(1, 1));  // watched before the tap: stays
    EXPECT_FALSE(c->isEpisodeWatched(1, 2));
    EXPECT_FALSE(c->isEpisodeWatched(1, 3));
    EXPECT_EQ(logLines.filter("Error toggling season progress: ").size(), 1);

    // A single toggle rolls back too, but logs a different text, so the two failures can be
    // counted apart.
    c->toggleEpisodeWatched(1, 2, true);
    ASSERT_TRUE(waitUntil([&] { return !c->isEpisodeWatched(1, 2); }));
    EXPECT_EQ(logLines.filter("Error toggling progress: ").size(), 1);
}

TEST_F(WatchStatusTest, MovieMarkAndMissingSession) {
    {
        // Without a session the toggle is refused in its return value, the mark stays off and
        // nothing is sent, not even the load on opening. The block ends this controller before the
        // login below.
        auto c = controller(ContentRef(json{{"id", 1001}, {"type", "movie"}}));
        EXPECT_EQ(c->toggleEpisodeWatched(0, 0, true), DetailActionStatus::needsLogin);
        EXPECT_FALSE(c->isMovieWatched());
        EXPECT_TRUE(service.requestsTo("/api/v2/api_watch_progress.php").empty());
        // A later flow does not find the stale status.
        c->resetWatchStatus();
    }
    loginWith("token-m");
    auto c = controller(ContentRef(json{{"id", 1001}, {"type", "movie"}}));
    // The call returns idle, not the outcome of the request, which is still to be sent and
    // answered.
    EXPECT_EQ(c->toggleEpisodeWatched(0, 0, true), DetailActionStatus::idle);
    EXPECT_TRUE(c->isMovieWatched());
    ASSERT_TRUE(waitUntil([&] { return service.requestsTo("/api/v2/api_watch_progress.php").size() >= 2; }));
    auto post = service.requestsTo("/api/v2/api_watch_progress.php").back();
    // A movie has no seasons, so its mark is stored under season 0, episode 0, the pair that the
    // link parser drops for series.
    EXPECT_EQ(post.form.at("season"), "0");
    EXPECT_EQ(post.form.at("episode"), "0");
}

TEST_F(WatchStatusTest, PanelPicture) {
    // The next test asserts a panelMs of 300, so this override must not outlive the test.
    ScopedWatchStatusTimings fast(WatchStatusTimings{30});
    loginWith("token-p");
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    window.resize(900, 320);
    window.setStyleSheet("background:#151515;");
    // The layout gives the section the window as its parent, so the window deletes it, and no
    // delete is needed here.
    auto* col = new QVBoxLayout(&window);
    MediaApi media(client.get());
    const ContentRef series = await(media.fetchTitleDetail(2001));
    auto* section = new WatchStatusSection(series, appTitlePage());
    col->addWidget(section);
    col->addStretch(1);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return section->shownState() == "seasons"; }));
    EXPECT_EQ(section->controller()->seasonEpisodes().keys(), (QList<qint64>{1, 2}));
    QTest::mouseClick(section->seasonExpandArea(2), Qt::LeftButton);
    // The chip does not exist until its season has been expanded, so the click below has to wait
    // for it.
    ASSERT_TRUE(waitUntil([&] { return section->episodeChip(3) != nullptr; }));
    // The chip is looked up by episode number alone. The season is the expanded one, which is why
    // the mark lands on season 2, episode 3.
    QTest::mouseClick(section->episodeChip(3), Qt::LeftButton);
    EXPECT_TRUE(section->controller()->isEpisodeWatched(2, 3));
    // The height and the picture are taken after the animation, since a frame from the middle
    // would differ from run to run.
    ASSERT_TRUE(waitForSettledWindow(&window));
    EXPECT_GT(section->episodePanel()->height(), 0);
    savePicture(&window, "watch_status_panel");
    // Selecting the expanded season again closes the panel.
    QTest::mouseClick(section->seasonExpandArea(2), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return section->episodePanel()->height() == 0; }));
}

TEST_F(WatchStatusTest, PanelOpensOverItsRealDuration) {
    // Everything below depends on the full duration, so the test stops here if another value is in
    // force.
    ASSERT_EQ(watchStatusTimings().panelMs, 300);
    QWidget window;
    window.resize(900, 320);
    auto* col = new QVBoxLayout(&window);
    auto* section = new WatchStatusSection(
        seriesWithLinks(json::array({json{{"season", 1}, {"episode", 1}}, json{{"season", 1}, {"episode", 2}}})),
        appTitlePage());
    col->addWidget(section);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return section->shownState() == "seasons"; }));
    QElapsedTimer clock;
    QTest::mouseClick(section->seasonExpandArea(1), Qt::LeftButton);
    clock.start();
    ASSERT_TRUE(waitUntil([&] { return section->episodePanel()->height() > 0; }, 10000));
    const int first = section->episodePanel()->height();
    // Read after the height, so firstAt is no earlier than the moment the height was sampled.
    const qint64 firstAt = clock.elapsed();
    ASSERT_TRUE(waitForSettledWindow(&window));  // the panel's animation has ended
    const int last = section->episodePanel()->height();
    // It grows over time rather than jumping open (unless the machine stalled past the whole animation).
    if (firstAt < 250) {
        EXPECT_LT(first, last);
    }
    EXPECT_GT(last, 0);
}

}  // namespace
