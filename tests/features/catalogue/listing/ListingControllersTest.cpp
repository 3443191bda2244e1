/*
 * Runs the genre, filtered and search listing controllers against a fake service, covering paging,
 * the requests they send, caching, sorting, failures and answers that come out of order. They
 * share the fixture's media service, whose result cache reads its time from nowUs, so a test ages
 * entries by adding microseconds. Construction starts a load and a new sort or filter may start
 * another; settleLoad waits for the end of it before items are judged. What was sent is read back
 * from the fake service's records.
 */
#include "core/PlatformInfo.h"
#include "core/TextUtils.h"
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/listing/FilteredListingController.h"
#include "features/catalogue/listing/FilterResultCache.h"
#include "features/catalogue/listing/GenreListingController.h"
#include "features/catalogue/listing/ListingPageSize.h"
#include "features/catalogue/media/MediaApi.h"
#include "features/catalogue/media/MediaService.h"
#include "features/catalogue/search/SearchResultsController.h"
#include "support/WaitsForAnswers.h"

#include <gtest/gtest.h>

using namespace catalogue;

namespace {

const std::string kFilter = "/api/v2/api_filter.php";

// Each test gets a service with a cache of its own (the container's lives for the whole run).
class ListingControllersTest : public CatalogueTest {
protected:
    // The base set-up comes first because the app's mediaApi is taken from the container right
    // after it. The cache's clock reads nowUs through this at every call, so changing the field
    // moves the time at once.
    void SetUp() override {
        CatalogueTest::SetUp();
        media = std::make_unique<MediaService>(&*AppServices::instance().mediaApi, nullptr,
                                               new FilterResultCache([this] { return nowUs; }));
    }
    // A template because it needs nothing but loading() from the controller. ASSERT leaves just
    // this helper, so after a load that does not end the calling test goes on with a recorded
    // failure.
    template <typename C>
    void settleLoad(C& c) {
        ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    }
    std::size_t filterRequests() const { return service.requestsTo(kFilter).size(); }
    // Needs at least one recorded filter request, since back() on an empty list is undefined. The
    // result is a copy, unaffected by later requests.
    RecordedRequest lastFilter() const { return service.requestsTo(kFilter).back(); }

    // Microseconds, the unit of the cache's clock. Declared ahead of media, so it is still there
    // while the service is destroyed.
    qint64 nowUs = 1'700'000'000'000'000;
    std::unique_ptr<MediaService> media;
};

TEST_F(ListingControllersTest, PageWindowsAtThirtyAndTen) {
    for (int size : {30, 10}) {
        // Fixed before the controller is built and released after it is destroyed, so one page
        // size holds for the controller's whole life.
        ScopedListingPageSize fixed(size);
        GenreListingController movies(QStringLiteral("movie"), QStringLiteral("همه"), media.get());
        settleLoad(movies);
        const int n = int(movies.items().size());
        ASSERT_EQ(n, 32);  // the sample films
        // Division rounded up: 32 films give (32 + 29) / 30 = 2 pages at size 30 and (32 + 9) / 10
        // = 4 at size 10.
        const int pages = (n + size - 1) / size;
        EXPECT_EQ(movies.totalPages(), pages);
        EXPECT_EQ(movies.pageItems().size(), size);
        // On the first page going back does nothing.
        movies.previousPage();
        EXPECT_EQ(movies.page(), 1);
        int changes = 0;
        QObject::connect(&movies, &ServerListingController::changed, [&] { ++changes; });
        // 0 and pages + 1 are out of range and 1 is the current page; all three are ignored
        // without a changed signal.
        for (int bad : {0, pages + 1, 1}) movies.setPage(bad);
        EXPECT_EQ(changes, 0);
        movies.setPage(pages);
        EXPECT_EQ(changes, 1);
        // The last page holds the rest: 32 - 1 * 30 = 2 at size 30 and 32 - 3 * 10 = 2 at size 10.
        // In both cases it begins at index 30.
        EXPECT_EQ(movies.pageItems().size(), n - (pages - 1) * size);
        EXPECT_EQ(movies.pageItems().first().id, movies.items()[(pages - 1) * size].id);
        movies.nextPage();
        EXPECT_EQ(movies.page(), pages);
        movies.previousPage();
        EXPECT_EQ(movies.page(), pages - 1);
    }
    // The real slot: desktop at its first read gives 30 for the rest of the run.
    const DeviceType saved = PlatformInfo::instance().currentDeviceType;
    // PlatformInfo is shared by the whole run, so the saved type has to be put back. Just EXPECT
    // checks stand in between, so a failing one cannot skip the restore.
    PlatformInfo::instance().currentDeviceType = DeviceType::desktop;
    EXPECT_EQ(currentListingPageSize(), 30);
    ListingPageSizeSlot slot;
    // This first read fixes the slot at 30, so it must come before the switch to mobile;
    // currentListingPageSize() follows the device at every call.
    EXPECT_EQ(slot.value(), 30);
    PlatformInfo::instance().currentDeviceType = DeviceType::mobile;
    EXPECT_EQ(currentListingPageSize(), 10);
    EXPECT_EQ(slot.value(), 30);
    PlatformInfo::instance().currentDeviceType = saved;
}

TEST_F(ListingControllersTest, NoItemsIsOnePageAndNoPageItems) {
    // A successful answer with an empty array, which must not count as an error.
    service.overrideRoute(kFilter, RouteOverride{200, FakeService::envelope(nlohmann::json::array())});
    GenreListingController none(QStringLiteral("anime"), QStringLiteral("ورزشی"), media.get());
    settleLoad(none);
    EXPECT_FALSE(none.error());
    // Rounding up alone would give 0 pages for no items, so the controller keeps a minimum of one.
    EXPECT_EQ(none.totalPages(), 1);
    EXPECT_TRUE(none.pageItems().isEmpty());
}

TEST_F(ListingControllersTest, GenreListingSendsItsChoicesAndReloadsOnEveryChoice) {
    GenreListingController c(QStringLiteral("series"), QStringLiteral("درام"), media.get());
    // The constructor sets this itself, with no turn of the event loop needed.
    EXPECT_TRUE(c.loading());
    settleLoad(c);
    EXPECT_EQ(lastFilter().queryValue("type"), "series");
    EXPECT_EQ(lastFilter().queryValue("genre"), "درام");
    EXPECT_EQ(lastFilter().queryValue("sort"), "default");
    for (const MediaCard& card : c.items()) EXPECT_TRUE(card.genres.contains(QStringLiteral("درام")));
    // Counted after the first load has ended, so the difference below is the one reload.
    const auto before = filterRequests();
    c.setSort(c.sort());  // the same label reloads
    settleLoad(c);
    EXPECT_EQ(filterRequests(), before + 1);
    c.setFilter(QString(), 8);  // "" is every genre
    EXPECT_EQ(c.genre(), QStringLiteral("همه"));
    settleLoad(c);
    EXPECT_EQ(lastFilter().queryValue("genre"), "");
    // The key goes out even with an empty value; the count proves it is present.
    EXPECT_EQ(lastFilter().query.count("genre"), 1u);
    EXPECT_EQ(lastFilter().queryValue("min_imdb"), "8");
    for (const MediaCard& card : c.items()) EXPECT_GE(card.rating.toDouble(), 8.0);
    // A key that is no known type falls back to anime.
    EXPECT_EQ(GenreListingController::typeFromKey(QStringLiteral("other")), MediaType::anime);

    // HTTP status 200 with a failure in the body: the controller must read the envelope, not just
    // the status.
    service.overrideRoute(kFilter, RouteOverride{200, FakeService::failure("خطا")});
    c.nextPage();
    c.setSort(QStringLiteral("جدیدترین"));
    settleLoad(c);
    EXPECT_TRUE(c.error());
    // The titles of the earlier good load are dropped, so an error does not stand beside an old
    // list.
    EXPECT_TRUE(c.items().isEmpty());
}

TEST_F(ListingControllersTest, FilteredListingAnswersFromTheCacheWithinFiveMinutes) {
    // Requests are counted over the whole test: 1 for the first load, 2 for the IMDB order, 3
    // after the entry expires and 4 for the forced load.
    FilteredListingController c(MediaType::movie, media.get());
    settleLoad(c);
    EXPECT_EQ(filterRequests(), 1u);
    EXPECT_EQ(c.genre(), QStringLiteral("همه"));
    c.setSort(c.sort());  // the same label: from the cache
    settleLoad(c);
    EXPECT_EQ(filterRequests(), 1u);
    c.setSort(QStringLiteral("امتیاز IMDB"));
    settleLoad(c);
    EXPECT_EQ(filterRequests(), 2u);
    EXPECT_EQ(lastFilter().queryValue("sort"), "imdb");
    c.setSort(mediaSortLabel(MediaSort::defaultSort));  // seen 0 s ago
    settleLoad(c);
    EXPECT_EQ(filterRequests(), 2u);
    // A second controller (the listing reopened) is served from the cache too.
    FilteredListingController again(MediaType::movie, media.get());
    settleLoad(again);
    EXPECT_EQ(filterRequests(), 2u);
    EXPECT_EQ(again.items().size(), c.items().size());
    // One microsecond past five minutes, because an entry aged exactly 300 s still counts as
    // fresh. The clock stood still until here, so every earlier entry is now too old.
    nowUs += 300'000'001;
    FilteredListingController later(MediaType::movie, media.get());
    settleLoad(later);
    EXPECT_EQ(filterRequests(), 3u);
    // The retry passes the cache.
    later.load(true);
    settleLoad(later);
    // The entry was stored at this same clock reading, so only the forced load explains a fourth
    // request.
    EXPECT_EQ(filterRequests(), 4u);
}

TEST_F(ListingControllersTest, OnlyTheLatestListingLoadApplies) {
    // Catches just the requests with sort=newest; the default and oldest ones are answered without
    // delay.
    auto slow = service.holdRoute(kFilter, {{"sort", "newest"}});
    GenreListingController c(QStringLiteral("movie"), QStringLiteral("همه"), media.get());
    settleLoad(c);
    c.setSort(QStringLiteral("جدیدترین"));  // slow
    // The newest request must be at the service before the next choice, or there would be no two
    // loads in flight to put in order.
    ASSERT_TRUE(waitUntil([&] { return slow->held(); }, 10000));
    EXPECT_EQ(filterRequests(), 2u);
    c.setSort(QStringLiteral("قدیمی ترین"));  // quick
    settleLoad(c);
    ASSERT_FALSE(c.items().isEmpty());
    // Taken from the quick answer, to be compared once the slow one has come in.
    const qint64 oldestFirst = c.items().first().id;
    slow->release();
    ASSERT_TRUE(waitForAnswersHandled());  // the slow answer arrives and is dropped
    EXPECT_EQ(c.items().first().id, oldestFirst);
    EXPECT_EQ(c.sort(), QStringLiteral("قدیمی ترین"));
    EXPECT_FALSE(c.loading());

    // An answer after the controller is gone changes nothing and does not crash.
    auto late = service.holdRoute(kFilter, {{"sort", "newest"}});
    auto* gone = new GenreListingController(QStringLiteral("movie"), QStringLiteral("همه"), media.get());
    // Set with no wait after construction, so the default load may still be open too when the
    // controller is deleted.
    gone->setSort(QStringLiteral("جدیدترین"));
    ASSERT_TRUE(waitUntil([&] { return late->held(); }, 10000));
    delete gone;
    late->release();
    EXPECT_TRUE(waitForAnswersHandled());
}

TEST_F(ListingControllersTest, SearchTitlesAndSeeds) {
    SearchResultsController plain(QString(), std::nullopt, media.get());
    settleLoad(plain);
    EXPECT_EQ(plain.title(), QStringLiteral("نتایج جستجو"));
    // Without a filter the search route is used, and q is sent even for an empty query.
    EXPECT_EQ(service.requestsTo(kSearchRoute).back().query.count("q"), 1u);
    SearchResultsController text(QStringLiteral("بندر"), std::nullopt, media.get());
    // Read before the load settles: the title comes from the query, not from the answer.
    EXPECT_EQ(text.title(), QStringLiteral("جستجو: بندر"));
    settleLoad(text);
    // Thirteen keys with an empty text wherever nothing was chosen. Five hold a value: genre,
    // min_imdb, sort, dub and sub.
    SearchFilter panel{{QStringLiteral("type"), QString()},
                       {QStringLiteral("genre"), QStringLiteral("درام")},
                       {QStringLiteral("min_year"), QString()},
                       {QStringLiteral("max_year"), QString()},
                       {QStringLiteral("country"), QString()},
                       {QStringLiteral("language"), QString()},
                       {QStringLiteral("age"), QString()},
                       {QStringLiteral("min_imdb"), QStringLiteral("7")},
                       {QStringLiteral("sort"), QStringLiteral("popular")},
                       {QStringLiteral("status"), QString()},
                       {QStringLiteral("director"), QString()},
                       {QStringLiteral("dub"), QStringLiteral("false")},
                       {QStringLiteral("sub"), QStringLiteral("true")}};
    // Removes the two text searches above, so the later check that the search route stayed unused
    // can hold.
    service.clearRequests();
    SearchResultsController filtered(QString(), panel, media.get());
    EXPECT_EQ(filtered.title(), QStringLiteral("نتایج فیلتر پیشرفته"));
    EXPECT_EQ(filtered.genre(), QStringLiteral("درام"));
    // The controller's own choices are read out of the filter at construction, with the text "7"
    // turned into a number.
    EXPECT_EQ(filtered.minImdb(), 7);
    // The panel's order stays in force on the first load.
    EXPECT_EQ(filtered.sort(), QStringLiteral("بیشترین رای کاربران"));
    settleLoad(filtered);
    const RecordedRequest sent = lastFilter();
    EXPECT_EQ(sent.queryValue("sort"), "popular");
    EXPECT_EQ(sent.queryValue("genre"), "درام");
    EXPECT_EQ(sent.queryValue("min_imdb"), "7");
    // "false" is a text like any other here: not empty, so it is sent.
    EXPECT_EQ(sent.queryValue("dub"), "false");
    EXPECT_EQ(sent.queryValue("sub"), "true");
    EXPECT_EQ(sent.query.count("q"), 0u);
    EXPECT_EQ(sent.query.count("type"), 0u);  // empty values are dropped
    EXPECT_EQ(sent.query.size(), 5u);
    // A filter, even with an empty query, sends the search to the filter route instead.
    EXPECT_TRUE(service.requestsTo(kSearchRoute).empty());

    // Seeds from texts that are not numbers or absent.
    SearchResultsController odd(
        QString(),
        SearchFilter{{QStringLiteral("min_imdb"), QStringLiteral("x")}, {QStringLiteral("sort"), QStringLiteral("?")}},
        media.get());
    // "x" is no number and gives 0, the missing genre gives "همه" and the unknown "?" gives the
    // default order.
    EXPECT_EQ(odd.minImdb(), 0);
    EXPECT_EQ(odd.genre(), QStringLiteral("همه"));
    EXPECT_EQ(odd.sort(), mediaSortLabel(MediaSort::defaultSort));
    settleLoad(odd);
    // The request carries the order the controller settled on, not the "?" it was given.
    EXPECT_EQ(lastFilter().queryValue("sort"), "default");
}

TEST_F(ListingControllersTest, TheFilterSheetOnATextSearch) {
    SearchResultsController c(QStringLiteral("Harbor"), std::nullopt, media.get());
    settleLoad(c);
    const int everyType = int(c.items().size());
    EXPECT_GE(everyType, 3);  // a film, a series and the new films
    // Even the widest choice, every genre and no minimum, turns a plain text search into a filter
    // request. The query goes along as q.
    c.setFilter(QString(), 0);
    // The title still names the query. A Latin text goes through ltrIsolate so that it keeps its
    // direction inside the right-to-left title.
    EXPECT_EQ(c.title(), QStringLiteral("جستجو: ") + ltrIsolate(QStringLiteral("Harbor")));
    settleLoad(c);
    const RecordedRequest sent = lastFilter();
    // The search had no type of its own, so movie is filled in.
    EXPECT_EQ(sent.queryValue("type"), "movie");
    EXPECT_EQ(sent.queryValue("q"), "Harbor");
    EXPECT_EQ(sent.queryValue("sort"), "default");
    EXPECT_EQ(sent.queryValue("min_imdb"), "0");
    for (const MediaCard& card : c.items()) EXPECT_FALSE(card.isAnime);

    // A search that came with a filter keeps the filter's type.
    SearchResultsController series(QStringLiteral("Harbor"),
                                   SearchFilter{{QStringLiteral("type"), QStringLiteral("series")}}, media.get());
    settleLoad(series);
    series.setFilter(QStringLiteral("درام"), 7);
    settleLoad(series);
    EXPECT_EQ(lastFilter().queryValue("type"), "series");
    EXPECT_EQ(lastFilter().queryValue("genre"), "درام");
    ASSERT_EQ(series.filter()->size(), 4);  // type, then genre, min_imdb and sort written in

    // An empty query with a filter the sheet gave: the advanced filter title.
    SearchResultsController empty(QString(), std::nullopt, media.get());
    settleLoad(empty);
    empty.setFilter(QString(), 0);
    // The same empty query without a filter is titled "نتایج جستجو"; the stored filter makes the
    // difference, not the text.
    EXPECT_EQ(empty.title(), QStringLiteral("نتایج فیلتر پیشرفته"));
}

TEST_F(ListingControllersTest, SearchResultsSortOnTheClient) {
    // Ids out of order and two ratings that are no numbers, "" and "x", so every order below has
    // to rearrange something.
    service.overrideRoute(kSearchRoute,
                          RouteOverride{200,
                                        FakeService::envelope(nlohmann::json::array({
                                            {{"id", 5}, {"title", "a"}, {"rating", "7.5"}},
                                            {{"id", 9}, {"title", "b"}, {"rating", ""}},
                                            {{"id", 2}, {"title", "c"}, {"rating", "8.1"}},
                                            {{"id", 7}, {"title", "d"}, {"rating", "x"}},
                                            {{"id", 3}, {"title", "e"}, {"rating", "0.5"}},
                                        }))});
    SearchResultsController c(QStringLiteral("x"), std::nullopt, media.get());
    settleLoad(c);
    auto ids = [&] {
        QList<qint64> out;
        for (const MediaCard& m : c.items()) out << m.id;
        return out;
    };
    EXPECT_EQ(ids(), QList<qint64>({9, 7, 5, 3, 2}));  // the default order: id descending
    // Taken after the load, as the base for showing that sorting sends nothing.
    const auto requests = service.requests().size();
    // No settleLoad after a sort here: the loaded titles are rearranged inside the call, so the
    // ids can be read at once.
    c.setSort(QStringLiteral("قدیمی ترین"));
    EXPECT_EQ(ids(), QList<qint64>({2, 3, 5, 7, 9}));
    c.setSort(QStringLiteral("امتیاز IMDB"));
    // Ratings 8.1, 7.5 and 0.5 belong to ids 2, 5 and 3. The order of the two unreadable ones is
    // left open, hence the first three alone.
    EXPECT_EQ(ids().mid(0, 3), QList<qint64>({2, 5, 3}));  // unreadable ratings after every positive one
    c.setSort(QStringLiteral("بیشترین رای کاربران"));
    // For loaded search results this label gives the same order as the default, id descending.
    EXPECT_EQ(ids(), QList<qint64>({9, 7, 5, 3, 2}));
    // This is the value sent to the service, not a label; taken as an order it would turn the ids
    // ascending.
    c.setSort(QStringLiteral("oldest"));  // not a label: the order stays
    EXPECT_EQ(ids(), QList<qint64>({9, 7, 5, 3, 2}));
    EXPECT_EQ(service.requests().size(), requests);  // no request for a sort
}

TEST_F(ListingControllersTest, OnlyTheLatestSearchLoadApplies) {
    auto slow = service.holdRoute(kFilter, {{"genre", "درام"}});
    // The filter makes the first load use the filter route, so it counts as request one and the
    // held drama request as two.
    SearchResultsController c(QString(), SearchFilter{{QStringLiteral("type"), QStringLiteral("movie")}}, media.get());
    settleLoad(c);
    c.setFilter(QStringLiteral("درام"), 0);  // slow
    ASSERT_TRUE(waitUntil([&] { return slow->held(); }, 10000));
    EXPECT_EQ(filterRequests(), 2u);
    c.setFilter(QStringLiteral("کمدی"), 0);  // quick
    settleLoad(c);
    // A copy, because c.items() may be replaced while the late answer is handled.
    const auto comedies = c.items();
    ASSERT_FALSE(comedies.isEmpty());
    slow->release();
    ASSERT_TRUE(waitForAnswersHandled());
    ASSERT_EQ(c.items().size(), comedies.size());
    for (const MediaCard& m : c.items()) EXPECT_TRUE(m.genres.contains(QStringLiteral("کمدی")));

    service.overrideRoute(kFilter, RouteOverride{200, FakeService::failure("خطا")});
    // The choice is the same as before, yet it loads again, which is how the failure gets in and
    // empties the list.
    c.setFilter(QStringLiteral("کمدی"), 0);
    settleLoad(c);
    EXPECT_TRUE(c.error());
    EXPECT_TRUE(c.items().isEmpty());
}

}  // namespace
