/*
 * Tests the live search from single results up to the panel: reading JSON, the API call, the
 * controller that waits out fast typing and drops outdated answers, and the rows drawn from its
 * results. Typed text enters through onLiveSearchChanged, is sent as q once the typing pause has
 * passed, and comes back as results; runLiveSearch skips the pause. Tests that need a short pause
 * install it with ScopedListingTimings before they type. A check that nothing was sent first waits
 * past the pause and then for answers to be handled, since an earlier count would prove nothing.
 */
#include "core/ApiException.h"
#include "features/catalogue/CatalogueHarness.h"
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/detail/TitleDetailScreen.h"
#include "features/catalogue/listing/ListingTimings.h"
#include "features/catalogue/media/MediaApi.h"
#include "features/catalogue/media/MediaService.h"
#include "features/catalogue/search/LiveSearchController.h"
#include "features/catalogue/search/LiveSearchPanel.h"
#include "support/WaitsForAnswers.h"
#include "support/WaitsForTimers.h"
#include "ui/navigation/ShellSurfaces.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QTest>

using namespace catalogue;

using nlohmann::json;

namespace {

class LiveSearchTest : public CatalogueTest {
protected:
    // Reads the service's record on each call, so it can be polled inside a wait.
    std::size_t searches() const { return service.requestsTo(kSearchRoute).size(); }
    // Starts from the default timings and shortens just the typing pause. The value has no effect
    // until a ScopedListingTimings is built from it.
    ListingTimings quick() const {
        ListingTimings t;
        t.liveSearchDebounceMs = 60;
        return t;
    }
};

TEST_F(LiveSearchTest, ResultsReadLenientlyAndStrictlyWhereNeeded) {
    // An id sent as text is still read as a number, and missing fields get fallbacks: the
    // placeholder title, "0.0" as the rating and an empty genre list.
    const LiveSearchResult bare = LiveSearchResult::fromJson(json{{"id", "12"}});
    EXPECT_EQ(bare.id, 12);
    EXPECT_EQ(bare.title, QStringLiteral("نامشخص"));
    EXPECT_EQ(bare.rating, QStringLiteral("0.0"));
    EXPECT_TRUE(bare.genres.isEmpty());
    // Numbers become text as they stand, so 8 gives "8" and not "8.0". A null title is treated
    // like a missing one.
    const LiveSearchResult numbers =
        LiveSearchResult::fromJson(json{{"rating", 8}, {"year", 2020}, {"title", nullptr}});
    EXPECT_EQ(numbers.rating, QStringLiteral("8"));
    EXPECT_EQ(numbers.year, QStringLiteral("2020"));
    EXPECT_EQ(numbers.title, QStringLiteral("نامشخص"));
    // Genres are read strictly: a bare string is refused, and so is a list with a number in it,
    // although numbers are accepted for rating and year.
    EXPECT_THROW(LiveSearchResult::fromJson(json{{"genres", "درام"}}), ApiException);
    EXPECT_THROW(LiveSearchResult::fromJson(json{{"genres", {1}}}), ApiException);
    EXPECT_THROW(LiveSearchResult::fromJson(json::array()), ApiException);
    const ContentRef ref = contentRefFromLiveResult(numbers);
    // A live result has one title, which fills both the Persian and the English title of the
    // reference, placeholder included.
    EXPECT_EQ(ref.persianTitle(), QStringLiteral("نامشخص"));
    EXPECT_EQ(ref.englishTitle(), QStringLiteral("نامشخص"));
    EXPECT_EQ(ref.imdbRating(), QStringLiteral("8"));

    MediaApi api(client.get());
    const QList<LiveSearchResult> found = await(api.fetchLiveSearch(QStringLiteral("بندر")));
    ASSERT_FALSE(found.isEmpty());
    EXPECT_FALSE(found[0].year.isEmpty());
    // Pairs an answer with what the fetch must do with it: fail, or succeed with an empty list.
    // The name is printed when a check breaks, to tell the turns of the loop apart.
    struct Case {
        const char* name;
        RouteOverride answer;
        bool fails;
    };
    // The line runs between "no matches" and "broken answer". An empty body, another status or
    // null data give an empty list; data of the wrong type, a body that is no object, or a 500
    // fail the fetch. One bad genre entry fails the whole answer, not just its own row.
    const std::vector<Case> cases = {
        {"empty body", RouteOverride{200, std::string()}, false},
        {"other status", RouteOverride{200, FakeService::failure("x")}, false},
        {"null data", RouteOverride{200, R"({"status":"success","data":null})"}, false},
        {"data not a list", RouteOverride{200, R"({"status":"success","data":{}})"}, true},
        {"not an object", RouteOverride{200, R"([1,2])"}, true},
        {"bad genres", RouteOverride{200, R"({"status":"success","data":[{"genres":[1]}]})"}, true},
        {"server error", RouteOverride{500}, true},
    };
    for (const Case& c : cases) {
        service.overrideRoute(kSearchRoute, c.answer);
        auto f = api.fetchLiveSearch(QStringLiteral("x"));
        if (c.fails) {
            EXPECT_TRUE(failed(f)) << c.name;
        } else {
            EXPECT_TRUE(await(f).isEmpty()) << c.name;
        }
    }
}

TEST_F(LiveSearchTest, TypingFastSendsOneTrimmedRequest) {
    ScopedListingTimings fast(quick());
    LiveSearchController c(appMedia());
    int changes = 0;
    QObject::connect(&c, &LiveSearchController::changed, [&] { ++changes; });
    c.onLiveSearchChanged(QStringLiteral(" ب"));
    // Follows the first edit with no event loop turn in between, so the first wait cannot have run
    // out yet and has to be replaced by this one.
    c.onLiveSearchChanged(QStringLiteral(" بن "));
    EXPECT_EQ(changes, 0);  // the wait changes nothing yet
    EXPECT_TRUE(c.isWaiting());
    // All three conditions are needed: the count rises before the answer is in, and the loading
    // flag is also clear while the typing pause still runs.
    ASSERT_TRUE(waitUntil([&] { return searches() == 1 && !c.loading() && !c.isWaiting(); }));
    waitPastIntervals(listingTimings().liveSearchDebounceMs);  // a wait for the first edit would have run out
    ASSERT_TRUE(waitForAnswersHandled());
    ASSERT_EQ(searches(), 1u);
    EXPECT_EQ(service.requestsTo(kSearchRoute)[0].queryValue("q"), "بن");
    // The search text is the sole query parameter.
    EXPECT_EQ(service.requestsTo(kSearchRoute)[0].query.size(), 1u);
    EXPECT_FALSE(c.results().isEmpty());

    // Only spaces: nothing sent, the results emptied, the busy flag clear.
    c.onLiveSearchChanged(QStringLiteral("   "));
    EXPECT_TRUE(c.results().isEmpty());
    EXPECT_FALSE(c.loading());
    EXPECT_FALSE(c.isWaiting());
    waitPastIntervals(listingTimings().liveSearchDebounceMs);
    ASSERT_TRUE(waitForAnswersHandled());
    EXPECT_EQ(searches(), 1u);
}

TEST_F(LiveSearchTest, ALateAnswerIsDropped) {
    ScopedListingTimings fast(quick());
    LiveSearchController c(appMedia());
    // Only requests with q=a are held, so the later search for "Harbor" is answered while this one
    // is still open.
    auto late = service.holdRoute(kSearchRoute, {{"q", "a"}});
    // Called directly to skip the typing pause. The future is kept, as it tells when the late
    // answer has been dealt with.
    QFuture<void> first = c.runLiveSearch(QStringLiteral("a"));
    ASSERT_TRUE(waitUntil([&] { return late->held(); }));
    EXPECT_TRUE(c.loading());
    c.onLiveSearchChanged(QStringLiteral("Harbor"));
    // Loading ends with the newer search although the older request is still held, so the flag
    // follows the latest search and not the number of open requests.
    ASSERT_TRUE(waitUntil([&] { return searches() == 2 && !c.loading(); }));
    const auto harbor = c.results();
    ASSERT_FALSE(harbor.isEmpty());
    late->release();  // the answer for "a" arrives and changes nothing
    // Without this wait the comparison below could pass simply because the late answer had not
    // arrived yet.
    ASSERT_TRUE(waitForFuture(first));
    EXPECT_EQ(c.results().size(), harbor.size());
    EXPECT_EQ(c.results()[0].id, harbor[0].id);

    // A clear drops the answer under way, and so does a stop.
    for (const bool clear : {true, false}) {
        auto held = service.holdRoute(kSearchRoute, {{"q", "a"}});
        QFuture<void> dropped = c.runLiveSearch(QStringLiteral("a"));
        ASSERT_TRUE(waitUntil([&] { return held->held(); }));
        EXPECT_TRUE(c.loading());
        if (clear) {
            c.clearLiveSearch();
            EXPECT_TRUE(c.results().isEmpty());
        } else {
            c.stopPending();
        }
        // The flag clears at once, while the answer is still held back.
        EXPECT_FALSE(c.loading());
        // The clear in the first round leaves the list empty, so in both rounds the size to keep
        // is 0 and an answer let through would show as a longer list.
        const auto before = c.results();
        held->release();
        ASSERT_TRUE(waitForFuture(dropped));
        EXPECT_EQ(c.results().size(), before.size()) << (clear ? "after a clear" : "after a stop");
        EXPECT_FALSE(c.loading());
    }
}

TEST_F(LiveSearchTest, ClearAndStopCancelTheWait) {
    ScopedListingTimings fast(quick());
    LiveSearchController c(appMedia());
    c.onLiveSearchChanged(QStringLiteral("بندر"));
    c.clearLiveSearch();
    EXPECT_FALSE(c.isWaiting());
    EXPECT_TRUE(c.text().isEmpty());
    c.onLiveSearchChanged(QStringLiteral("بندر"));
    c.stopPending();
    EXPECT_FALSE(c.isWaiting());
    // One wait covers both cancelled edits, since neither pause was allowed to run out.
    waitPastIntervals(listingTimings().liveSearchDebounceMs);
    ASSERT_TRUE(waitForAnswersHandled());
    EXPECT_EQ(searches(), 0u);
    // An end with a pending wait fires nothing either.
    auto* gone = new LiveSearchController(appMedia());
    gone->onLiveSearchChanged(QStringLiteral("بندر"));
    delete gone;
    waitPastIntervals(listingTimings().liveSearchDebounceMs);
    ASSERT_TRUE(waitForAnswersHandled());
    EXPECT_EQ(searches(), 0u);
}

TEST_F(LiveSearchTest, AFailedSearchIsLoggedAndShowsNoMatches) {
    ScopedListingTimings fast(quick());
    service.overrideRoute(kSearchRoute, RouteOverride{500});
    LiveSearchController c(appMedia());
    c.onLiveSearchChanged(QStringLiteral("x"));
    ASSERT_TRUE(waitUntil([&] { return searches() == 1 && !c.loading() && !c.isWaiting(); }));
    ASSERT_TRUE(waitForAnswersHandled());
    EXPECT_TRUE(c.results().isEmpty());
    bool logged = false;
    // Other lines may be logged too, so one line with this prefix is enough.
    for (const QString& line : logLines) logged = logged || line.startsWith(QStringLiteral("Live Search Error: "));
    EXPECT_TRUE(logged);
    // Emptied so that the second half sees just its own lines.
    logLines.clear();
    // Status 200 with a failure body counts as "no matches", not as an error, so nothing with the
    // error prefix may be logged for it.
    service.overrideRoute(kSearchRoute, RouteOverride{200, FakeService::failure("x")});
    c.runLiveSearch(QStringLiteral("y"));
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    for (const QString& line : logLines) EXPECT_FALSE(line.startsWith(QStringLiteral("Live Search Error")));
}

TEST_F(LiveSearchTest, TheRealWaitIsHalfASecond) {
    // No ScopedListingTimings here, so the default pause applies.
    LiveSearchController c(appMedia());
    QElapsedTimer clock;
    clock.start();
    c.onLiveSearchChanged(QStringLiteral("بندر"));
    ASSERT_TRUE(waitUntil([&] { return searches() == 1; }, 15000));
    // The 20 ms below half a second leave room for a timer that fires slightly early. The 15
    // seconds above are just a limit against hanging.
    EXPECT_GE(clock.elapsed(), 480);
}

TEST_F(LiveSearchTest, ThePanelShowsFiveMatchesAndOpensOne) {
    ScopedListingTimings fast(quick());
    json ten = json::array();
    // Ten matches, twice what the panel shows, with the odd cases in the first rows: row 0 has no
    // title, row 1 a numeric rating, row 2 no genres. The poster number runs from 1 to 9 and
    // starts over, so i = 8 gives poster09 and i = 9 gives poster01 again.
    for (int i = 0; i < 10; ++i)
        ten.push_back({{"id", 1001 + i},
                       {"title", i == 0 ? json(nullptr) : json("The Glass Orchard " + std::to_string(i))},
                       {"image", service.url("/media/posters/poster0" + std::to_string(1 + i % 9) + ".jpg")},
                       {"rating", i == 1 ? json(8) : json("7.4")},
                       {"year", "2012"},
                       {"genres", i == 2 ? json(nullptr) : json({"درام", "فانتزی", "ماجراجویی", "تاریخی"})}});
    service.overrideRoute(kSearchRoute, RouteOverride{200, FakeService::envelope(ten)});
    Harness h(QSize(1280, 800));
    // The panel the shell gets: the catalogue's registered one, over the app's media service.
    auto* panel = qobject_cast<LiveSearchPanel*>(createLiveSearchSurface());
    ASSERT_NE(panel, nullptr);
    int shows = 0, closes = 0;
    QObject::connect(panel, &LiveSearchSurface::showAllRequested, [&] { ++shows; });
    QObject::connect(panel, &LiveSearchSurface::closeRequested, [&] { ++closes; });
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("holder"));
    holder->setAttribute(Qt::WA_StyledBackground);
    // The rule names the holder, so the background does not spread to the panel inside it.
    holder->setStyleSheet(QStringLiteral("#holder{background:#151515;}"));
    panel->setParent(holder);
    h.nested->push(buildPageRoute(holder, AnimationType::fade));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    EXPECT_TRUE(panel->showsEmptyText());
    EXPECT_EQ(panel->showAllRow(), nullptr);
    panel->onLiveSearchChanged(QStringLiteral("glass"));
    ASSERT_TRUE(waitUntil([&] { return !panel->controller()->loading() && !panel->resultRows().isEmpty(); }));
    // The test places the panel itself, 980 wide here. This has to follow the wait for the rows,
    // because the height comes from a size hint that depends on them.
    panel->setGeometry(20, 88, 1280 - 260 - 40, panel->sizeHint().height());
    panel->show();
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    EXPECT_EQ(panel->resultRows().size(), 5);
    ASSERT_NE(panel->showAllRow(), nullptr);
    EXPECT_LE(panel->height(), LiveSearchPanel::kMaxHeight);
    // Two chips of four genres; none without genres; "نامشخص" for no title; 8 as "8".
    EXPECT_EQ(panel->resultRows()[0]->findChildren<QLabel*>(QStringLiteral("live-genre")).size(), 2);
    EXPECT_EQ(panel->resultRows()[2]->findChildren<QLabel*>(QStringLiteral("live-genre")).size(), 0);
    // The title is read from a property holding the full text, so the check does not depend on how
    // much of it the label displays.
    EXPECT_EQ(
        panel->resultRows()[0]->findChild<QLabel*>(QStringLiteral("live-title"))->property("fullTitle").toString(),
        QStringLiteral("نامشخص"));
    bool eight = false;
    for (QLabel* l : panel->resultRows()[1]->findChildren<QLabel*>()) eight = eight || l->text() == QStringLiteral("8");
    EXPECT_TRUE(eight);
    CatalogueTest::savePicture(h.window.get(), QStringLiteral("live-search-desktop"));
    QTest::mouseClick(panel->showAllRow(), Qt::LeftButton);
    EXPECT_EQ(shows, 1);

    // A match: the search closes and the title page opens.
    QWidget* before = h.top();
    QTest::mouseClick(panel->resultRows()[0], Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    ASSERT_TRUE(waitUntil([&] { return h.top() != before; }));
    auto* detail = h.topAs<TitleDetailScreen>();
    ASSERT_NE(detail, nullptr);
    // Row 0 carries the id 1001, so the key also shows that the clicked match was the one opened.
    EXPECT_EQ(detail->pageDescriptor().key, QStringLiteral("detail_1001"));

    // No matches: the empty text and no show-all row.
    service.overrideRoute(kSearchRoute, RouteOverride{200, FakeService::envelope(json::array())});
    panel->onLiveSearchChanged(QStringLiteral("zzz"));
    // The flag alone would be met during the typing pause, with the old rows still there; the
    // empty text shows that the new answer has been drawn.
    ASSERT_TRUE(waitUntil([&] { return !panel->controller()->loading() && panel->showsEmptyText(); }));
    EXPECT_EQ(panel->showAllRow(), nullptr);
}

TEST_F(LiveSearchTest, ThePanelAtMobileWidth) {
    ScopedListingTimings fast(quick());
    Harness h(QSize(420, 820));
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("holder"));
    holder->setAttribute(Qt::WA_StyledBackground);
    holder->setStyleSheet(QStringLiteral("#holder{background:#151515;}"));
    // Built directly over a controller of its own, not through the registered surface, and
    // answered from the service's own data as no override is set.
    auto* panel = new LiveSearchPanel(new LiveSearchController(appMedia()), holder);
    h.nested->push(buildPageRoute(holder, AnimationType::fade));
    panel->onLiveSearchChanged(QStringLiteral("ساعت"));
    ASSERT_TRUE(waitUntil([&] { return !panel->controller()->loading() && !panel->resultRows().isEmpty(); }));
    panel->setGeometry(20, 120, 420 - 40, panel->sizeHint().height());
    panel->show();
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    CatalogueTest::savePicture(h.window.get(), QStringLiteral("live-search-mobile"));
    EXPECT_GE(panel->resultRows().size(), 1);
}

}  // namespace
