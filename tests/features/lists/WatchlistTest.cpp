/*
 * Checks the watchlist in three layers: the pure filter and sort of cards, the repository that
 * fetches and caches the list, and the controller that filters, sorts and pages it. The repository
 * sits on a scripted service whose answers a test can replace or hold back, and request counts
 * show whether a read came from the cache or the network. Invalidation links the layers: a
 * successful toggle or a session change raises the repository's revision, and a live controller
 * then reloads. Calls are asynchronous, so each step is awaited before its effect is checked.
 */
#include "features/lists/ListsTestFixture.h"

#include "app/InitServices.h"
#include "core/ApiException.h"
#include "core/AppServices.h"
#include "core/MediaSort.h"
#include "core/Session.h"
#include "features/lists/watchlist/FilterAndSortCards.h"
#include "features/lists/watchlist/WatchlistController.h"

using namespace lists;

using nlohmann::json;

namespace {

const std::string kGet = kWatchlistGetPath.toStdString();

MediaCard card(qint64 id, const char* rating, QStringList genres = {}) {
    MediaCard c;
    c.id = id;
    c.rating = QString::fromUtf8(rating);
    c.genres = std::move(genres);
    return c;
}

// Keeps the order of the cards, so comparing ids checks the sort as well as the filter.
QList<qint64> idsOf(const QList<MediaCard>& cards) {
    QList<qint64> out;
    for (const MediaCard& c : cards) out << c.id;
    return out;
}

TEST(FilterAndSortCardsTest, GenreScoreAndSortTable) {
    // Card 1 has spaces around a genre, 1 and 2 lie on either side of a minimum of 7, 3 and 5 have
    // no readable score, and 4 and 6 tie at 8.4.
    const QList<MediaCard> cards = {
        card(1, "7.0", {" درام ", "جنایی"}), card(2, "6.9", {"درام"}), card(3, "", {"کمدی"}),
        card(4, "8.4", {"کمدی", "درام"}),    card(5, "x", {}),         card(6, "8.4", {"اکشن"})};
    // The input order counts as newest first, so "oldest" is its plain reverse. The minimum is
    // inclusive: 7 keeps "7.0" and drops "6.9". With the imdb sort the tied cards 4 and 6 keep
    // their input order, and the scoreless 3 and 5 come last in theirs.
    const struct {
        const char* genre;
        int minImdb;
        QString sort;
        QList<qint64> ids;
    } rows[] = {
        {"همه", 0, mediaSortLabel(MediaSort::defaultSort), {1, 2, 3, 4, 5, 6}},
        {"", 0, mediaSortLabel(MediaSort::newest), {1, 2, 3, 4, 5, 6}},
        {"  درام ", 0, mediaSortLabel(MediaSort::defaultSort), {1, 2, 4}},
        {"درام", 7, mediaSortLabel(MediaSort::defaultSort), {1, 4}},
        {"همه", 7, mediaSortLabel(MediaSort::defaultSort), {1, 4, 6}},
        {"همه", 0, mediaSortLabel(MediaSort::oldest), {6, 5, 4, 3, 2, 1}},
        {"همه", 0, mediaSortLabel(MediaSort::imdb), {4, 6, 1, 2, 3, 5}},
        {"همه", 0, mediaSortLabel(MediaSort::popular), {4, 6, 1, 2, 3, 5}},
        {"کمدی", 0, mediaSortLabel(MediaSort::oldest), {4, 3}},
        {"ترسناک", 0, mediaSortLabel(MediaSort::defaultSort), {}},
        {"همه", 9, mediaSortLabel(MediaSort::imdb), {}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(idsOf(filterAndSortCards(cards, QString::fromUtf8(r.genre), r.minImdb, r.sort)), r.ids)
            << r.genre << " " << r.minImdb << " " << r.sort.toStdString();
    EXPECT_EQ(cards.size(), 6);  // the input is not changed

    // Scores that are not finite numbers read as missing: they pass no minimum
    // and sort last, in a well-defined order.
    const QList<MediaCard> odd = {card(1, "nan", {}),  card(2, "7.5", {}), card(3, "inf", {}),
                                  card(4, "-inf", {}), card(5, "8.0", {}), card(6, "NaN", {})};
    // Even "inf" fails a minimum of 1, though as a number it would pass.
    EXPECT_EQ(idsOf(filterAndSortCards(odd, QString(), 1, mediaSortLabel(MediaSort::defaultSort))),
              (QList<qint64>{2, 5}));
    // After 8.0 and 7.5 the four unreadable scores tie and stay in input order: 1, 3, 4, 6.
    // Comparing a NaN directly would give the sort no consistent order.
    EXPECT_EQ(idsOf(filterAndSortCards(odd, QString(), 0, mediaSortLabel(MediaSort::imdb))),
              (QList<qint64>{5, 2, 1, 3, 4, 6}));
}

class WatchlistRepositoryTest : public ListsServiceTest {};

// The second call is made before the first is awaited, so it has to join the request in flight;
// the third comes after the answer and is served from the cache. One request in total covers them.
TEST_F(WatchlistRepositoryTest, SharesOneRequestAndCaches) {
    loginWith(sample::kVipToken);
    const auto a = watchlist->getWatchlist();
    const auto b = watchlist->getWatchlist();
    EXPECT_EQ(await(a).size(), 7);
    EXPECT_EQ(await(b).size(), 7);
    EXPECT_EQ(service.requestsTo(kGet).size(), 1u);
    EXPECT_TRUE(watchlist->hasCachedWatchlist());
    EXPECT_EQ(await(watchlist->getWatchlist()).size(), 7);
    EXPECT_EQ(service.requestsTo(kGet).size(), 1u);
    const QList<MediaCard> list = await(watchlist->getWatchlist());
    EXPECT_EQ(list[0].rating, "7.0");
    EXPECT_EQ(list[1].rating, "6.9");
    EXPECT_EQ(list[2].rating, "");

    // A toggle invalidates: the next read fetches again, with the new title first.
    const int revision = watchlist->revision();
    // The revision goes up by exactly one for a toggle, which lets a holder of the old number
    // notice the change.
    EXPECT_TRUE(await(watchlist->toggleWatchlist(1016)).inWatchlist);
    EXPECT_EQ(watchlist->revision(), revision + 1);
    EXPECT_FALSE(watchlist->hasCachedWatchlist());
    EXPECT_EQ(await(watchlist->getWatchlist())[0].id, 1016);
    EXPECT_EQ(service.requestsTo(kGet).size(), 2u);

    // A failed fetch is not cached; a failed toggle invalidates nothing.
    watchlist->clearWatchlistCache();
    // The cache was cleared first because the list read just above would otherwise answer, and
    // this route would never be asked.
    service.overrideRoute(kGet, RouteOverride{200, std::string(R"({"status":"error"})")});
    const auto failure = failureOf<ApiException>(watchlist->getWatchlist());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), "Watchlist request failed");
    EXPECT_FALSE(watchlist->hasFetchInFlight());
    // A successful status is not enough: an object where the list belongs also fails the read.
    service.overrideRoute(kGet, RouteOverride{200, std::string(R"({"status":"success","data":{"a":1}})")});
    EXPECT_TRUE(failed(watchlist->getWatchlist()));
    // Null data, by contrast, reads as an empty list, and that empty list is cached like a full
    // one, as the last check of this test relies on.
    service.overrideRoute(kGet, RouteOverride{200, std::string(R"({"status":"success","data":null})")});
    EXPECT_TRUE(await(watchlist->getWatchlist()).isEmpty());
    service.overrideRoute(kWatchlistTogglePath.toStdString(), RouteOverride{200, std::string(R"({"status":"error"})")});
    const int before = watchlist->revision();
    EXPECT_TRUE(failed(watchlist->toggleWatchlist(1016)));
    EXPECT_EQ(watchlist->revision(), before);
    EXPECT_TRUE(watchlist->hasCachedWatchlist());
}

TEST_F(WatchlistRepositoryTest, AFetchFromBeforeAnInvalidationNeverFillsTheCache) {
    loginWith(sample::kVipToken);
    auto late = service.holdRoute(kGet);
    const auto old = watchlist->getWatchlist();
    // The request must have reached the service before the invalidation, or there would be no old
    // answer on its way.
    ASSERT_TRUE(waitUntil([&] { return late->held(); }));
    // Logout and another login while the old session's list is on its way.
    watchlist->invalidateWatchlist();
    loginWith(sample::kFreeToken);
    // The repository has let go of the old request although its answer is still held, so a new
    // read will not join it.
    EXPECT_FALSE(watchlist->hasFetchInFlight());
    late->release();
    // Only the end of the old fetch matters here, whether it succeeds or fails; its result is not
    // checked.
    settle(old);
    EXPECT_FALSE(watchlist->hasCachedWatchlist());
    EXPECT_EQ(await(watchlist->getWatchlist()).size(), 7);
    EXPECT_EQ(service.requestsTo(kGet).size(), 2u);
    const auto reqs = service.requestsTo(kGet);
    // The second request carries the new session's token, so the list cannot be the previous
    // account's.
    EXPECT_EQ(reqs[1].authorization, "Bearer " + sample::kFreeToken.toStdString());
}

// Uses the repository that initServices sets up, not the fixture's own: saving a token and
// clearing the session each have to raise its revision by one.
TEST_F(WatchlistRepositoryTest, ASessionChangeInvalidatesTheAppWatchlist) {
    initServices();
    WatchlistRepository& app = *AppServices::instance().watchlistRepository;
    const int revision = app.revision();
    settle(saveSessionToken(sample::kFreeToken));
    EXPECT_EQ(app.revision(), revision + 1);
    settle(clearSession());
    EXPECT_EQ(app.revision(), revision + 2);
}

class WatchlistControllerTest : public ListsServiceTest {
protected:
    // The controller gets a plain pointer to the fixture's repository, so it has to be destroyed
    // first; the tests keep it as a local for that reason. Small pages of 3 split the 7 sample
    // titles.
    WatchlistController::Dependencies deps(int pageSize = 3) {
        WatchlistController::Dependencies d;
        d.repository = watchlist.get();
        d.pageSize = pageSize;
        return d;
    }
};

TEST_F(WatchlistControllerTest, FiltersSortAndPages) {
    loginWith(sample::kVipToken);
    WatchlistController c(deps());
    // The constructor starts the first load by itself.
    EXPECT_TRUE(c.loading());
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    EXPECT_FALSE(c.error());
    ASSERT_EQ(c.visibleItems().size(), 7);
    EXPECT_EQ(c.sortLabel(), mediaSortLabel(MediaSort::defaultSort));
    // 7 titles at 3 a page make pages of 3, 3 and 1; asking for page 9 below stops at the last
    // one.
    EXPECT_EQ(c.watchlistPageCount(), 3);
    c.goToFilteredListPage(3);
    EXPECT_EQ(c.watchlistPageItems().size(), 1);
    c.goToFilteredListPage(9);
    EXPECT_EQ(c.page(), 3);

    // An empty genre is stored as the "all genres" label, and a new filter goes back to page 1.
    c.setWatchlistFilter("", 7);
    EXPECT_EQ(c.genre(), cardsort::kAllGenres);
    EXPECT_EQ(c.page(), 1);
    const QList<qint64> kept = idsOf(c.visibleItems());
    EXPECT_TRUE(kept.contains(2011));  // "7.0"
    EXPECT_FALSE(kept.contains(1009));  // "6.9"
    EXPECT_FALSE(kept.contains(1006));  // ""
    c.goToFilteredListPage(2);
    c.setWatchlistSort(mediaSortLabel(MediaSort::imdb));
    EXPECT_EQ(c.page(), 1);
    EXPECT_EQ(c.visibleItems()[0].id, 2007);  // 8.8

    // An invalidation reloads once, keeping the filter and sort.
    int loads = 0;
    // Connected after the first load has ended, so the count covers just the reload that the
    // toggle causes.
    QObject::connect(&c, &WatchlistController::changed, [&] {
        if (c.loading()) ++loads;
    });
    settle(watchlist->toggleWatchlist(3003));
    // Not loading is too weak a condition alone, as it may hold before the reload starts; the size
    // going from 7 to 8 shows that the new list is in.
    ASSERT_TRUE(waitUntil([&] { return !c.loading() && c.allItems().size() == 8; }));
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(c.sortLabel(), mediaSortLabel(MediaSort::imdb));
    EXPECT_EQ(c.minImdb(), 7);
    EXPECT_EQ(c.visibleItems()[0].id, 3003);  // 9.0

    c.setWatchlistFilter("ژانری که نیست", 0);
    EXPECT_TRUE(c.watchlistPageItems().isEmpty());
    // An empty result still has one page, never zero.
    EXPECT_EQ(c.watchlistPageCount(), 1);
}

TEST_F(WatchlistControllerTest, OnlyTheLatestLoadApplies) {
    loginWith(sample::kVipToken);
    WatchlistController c(deps(30));
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    ASSERT_EQ(c.allItems().size(), 7);
    // A reload gets the old list, held back.
    const json oldList = {{"status", "success"}, {"data", json::array({{{"id", 1}, {"title", "قدیمی"}}})}};
    service.overrideRoute(kGet, RouteOverride{200, oldList.dump()});
    auto held = service.holdRoute(kGet);
    // With the list still cached, the reload would finish at once and no request would be held.
    watchlist->clearWatchlistCache();
    QFuture<void> first = c.loadWatchlist();
    ASSERT_TRUE(waitUntil([&] { return held->held(); }));
    // The list changes on the service and the cache is invalidated while the reload waits.
    service.clearOverrides();
    // Goes through the API, past the repository, so that the invalidation is the separate step
    // below.
    settle(watchlistApi->toggleWatchlist(3003));
    watchlist->invalidateWatchlist();
    // Loading ends while the first reload is still held: the newer load alone decides the state.
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    EXPECT_EQ(c.allItems().size(), 8);
    held->release();
    ASSERT_TRUE(waitForFuture(first));  // the old answer arrives now and is dropped
    // Had the old answer been applied, the list would have shrunk to its single title.
    EXPECT_EQ(c.allItems().size(), 8);
    EXPECT_FALSE(c.loading());
    // The first load, the held reload and the one started by the invalidation.
    EXPECT_EQ(service.requestsTo(kGet).size(), 3u);
}

TEST_F(WatchlistControllerTest, SignedOutAndFailuresShowTheError) {
    WatchlistController c(deps());
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    EXPECT_TRUE(c.error());
    // Signed out, the load fails before anything is sent.
    EXPECT_TRUE(service.requests().empty());

    loginWith(sample::kVipToken);
    settle(c.loadWatchlist());
    EXPECT_FALSE(c.error());
    EXPECT_EQ(c.allItems().size(), 7);
    watchlist->clearWatchlistCache();
    service.overrideRoute(kGet, RouteOverride{500, std::string("{}")});
    settle(c.loadWatchlist());
    EXPECT_TRUE(c.error());
    // A failed reload sets the error but leaves the last good list in place.
    EXPECT_EQ(c.allItems().size(), 7);  // kept
    EXPECT_TRUE(logMentions("Error fetching watchlist: "));
}

}  // namespace
