/*
 * Checks what lies beneath the listing controllers: a sort label becomes a MediaSort, a choice
 * becomes FilterParams, and those become the query that the media service sends. The later tests
 * run that service against a fake one and look at the recorded requests, the cache entries and the
 * failures. await() hands over a finished answer, while failed() and failureOf() are for requests
 * expected to fail. The fixture keeps a pointer to the cache inside the service and moves its
 * clock through nowUs.
 */
#include "core/ApiException.h"
#include "core/CoreTestFixture.h"
#include "core/MediaSort.h"
#include "features/catalogue/listing/FilterParams.h"
#include "features/catalogue/listing/FilterResultCache.h"
#include "features/catalogue/listing/ListingTimings.h"
#include "features/catalogue/media/MediaApi.h"
#include "features/catalogue/media/MediaService.h"
#include "ui/components/SortSheet.h"

#include <gtest/gtest.h>
#include <optional>
#include <QDebug>

using namespace catalogue;

namespace {

TEST(MediaSortTest, LabelsOrdersAndWireValues) {
    // One row for each order, with its label, the value sent to the service and the name it prints
    // as. The rows must stay in the order of the enum, as the loop compares positions.
    struct Case {
        QString label;
        MediaSort sort;
        const char* wire;
        const char* name;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("پیش\u200cفرض"), MediaSort::defaultSort, "default", "MediaSort.defaultSort"},
        {QStringLiteral("جدیدترین"), MediaSort::newest, "newest", "MediaSort.newest"},
        {QStringLiteral("قدیمی ترین"), MediaSort::oldest, "oldest", "MediaSort.oldest"},
        {QStringLiteral("امتیاز IMDB"), MediaSort::imdb, "imdb", "MediaSort.imdb"},
        {QStringLiteral("بیشترین رای کاربران"), MediaSort::popular, "popular", "MediaSort.popular"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mediaSortFromLabel(c.label), c.sort) << c.wire;
        EXPECT_EQ(mediaSortApiValue(c.sort), QLatin1String(c.wire));
        EXPECT_EQ(mediaSortLabel(c.sort), c.label);
        EXPECT_EQ(mediaSortName(c.sort), QLatin1String(c.name));
        // The row's index comes from its address, so c has to be a reference into cases and not a
        // copy. It ties defaultSort to 0 and popular to 4.
        EXPECT_EQ(int(c.sort), int(&c - cases.data()));
    }
    // The sort sheet offers exactly these labels, so every choice maps to its order.
    EXPECT_EQ(mediaSortLabels(), defaultSortLabels());
    // Labels match exactly: an empty text, a lower-case "imdb" and a trailing space all fall back
    // to the default.
    for (const QString& other : {QString(), QStringLiteral("امتیاز imdb"), QStringLiteral("جدیدترین ")})
        EXPECT_EQ(mediaSortApiValueOfLabel(other), QStringLiteral("default"));
    QString printed;
    // QDebug writes into the string and may leave a space after the item, hence the trimmed()
    // below.
    QDebug(&printed) << MediaSort::popular;
    EXPECT_EQ(printed.trimmed(), QStringLiteral("MediaSort.popular"));
}

TEST(FilterParamsTest, EqualityHashAndQueryOrder) {
    const ListingChoice choice{MediaType::series, QStringLiteral("جدیدترین"), QStringLiteral("درام"), 7};
    const FilterParams a = buildFilterParams(choice);
    const FilterParams b = buildFilterParams(choice);
    EXPECT_EQ(a, b);
    // Equal values must hash alike, or a second set built from the same choice would miss its
    // entry in a hashed container.
    EXPECT_EQ(qHash(a), qHash(b));
    FilterParams otherMin = a;
    otherMin.minImdb = 8;
    FilterParams otherGenre = a;
    otherGenre.genre = QStringLiteral("کمدی");
    FilterParams noGenre = a;
    // No genre at all, whereas the next variant has a genre that is an empty text. Equality must
    // tell the two apart.
    noGenre.genre.reset();
    FilterParams emptyGenre = a;
    emptyGenre.genre = QString();
    for (const FilterParams& other : {otherMin, otherGenre, noGenre, emptyGenre}) EXPECT_FALSE(other == a);
    EXPECT_FALSE(noGenre == emptyGenre);  // none equals only none

    const QueryParams q = filterParamsToMap(a);
    // The order is fixed as type, sort, genre, min_imdb, and the checks go by position. The rating
    // travels as the text "7".
    ASSERT_EQ(q.size(), 4);
    EXPECT_EQ(q[0], qMakePair(QStringLiteral("type"), QVariant(QStringLiteral("series"))));
    EXPECT_EQ(q[1], qMakePair(QStringLiteral("sort"), QVariant(QStringLiteral("newest"))));
    EXPECT_EQ(q[2], qMakePair(QStringLiteral("genre"), QVariant(QStringLiteral("درام"))));
    EXPECT_EQ(q[3], qMakePair(QStringLiteral("min_imdb"), QVariant(QStringLiteral("7"))));

    // "همه" is every genre: the genre goes out empty.
    const FilterParams all = buildFilterParams({MediaType::anime, QStringLiteral("?"), QStringLiteral("همه"), 0});
    // "همه" is stored as no genre, and the unknown label "?" as the default order.
    EXPECT_FALSE(all.genre.has_value());
    EXPECT_EQ(all.sort, MediaSort::defaultSort);
    // Index 2 is the genre: the entry stays in the query with an empty value instead of being left
    // out, and a minimum of 0 goes out as "0".
    EXPECT_EQ(filterParamsToMap(all)[2].second.toString(), QString());
    EXPECT_EQ(filterParamsToMap(all)[3].second.toString(), QStringLiteral("0"));
}

// Builds its own MediaApi on the base fixture's client, apart from the app's container. api is
// declared before media, so the service that points to it is destroyed first.
class ListingRequestsTest : public CoreServiceTest {
protected:
    void SetUp() override {
        // Must run first, because the client used on the next line comes from the base fixture.
        CoreServiceTest::SetUp();
        api = std::make_unique<MediaApi>(client.get());
        // The same cache object is given to the service and kept here, so a test can look at
        // entries directly. Its clock reads nowUs at every call.
        cache = new FilterResultCache([this] { return nowUs; });
        media = std::make_unique<MediaService>(api.get(), nullptr, cache);
    }
    qint64 nowUs = 1'700'000'000'000'000;
    std::unique_ptr<MediaApi> api;
    FilterResultCache* cache = nullptr;
    std::unique_ptr<MediaService> media;
};

TEST_F(ListingRequestsTest, EverySortLabelSendsItsValue) {
    for (const QString& label : defaultSortLabels()) {
        // Cleared in every pass, so exactly one request is expected for each label.
        service.clearRequests();
        const QList<MediaCard> cards =
            await(media->filterTitles(buildFilterParams({MediaType::movie, label, QStringLiteral("همه"), 0})));
        EXPECT_GE(cards.size(), 31);
        const auto sent = service.requestsTo("/api/v2/api_filter.php");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(QString::fromStdString(sent[0].queryValue("sort")), mediaSortApiValueOfLabel(label));
        EXPECT_EQ(sent[0].queryValue("type"), "movie");
        // The count tells an empty genre from a missing one.
        EXPECT_EQ(sent[0].query.count("genre"), 1u);  // sent even when empty
        EXPECT_EQ(sent[0].queryValue("min_imdb"), "0");
    }
}

TEST_F(ListingRequestsTest, TheFilterCacheHoldsAnswersForFiveMinutes) {
    const FilterParams movies =
        buildFilterParams({MediaType::movie, QStringLiteral("جدیدترین"), QStringLiteral("همه"), 0});
    const QList<MediaCard> first = await(media->filterCached(movies));
    ASSERT_FALSE(first.isEmpty());
    // Counts from the start of the test, as no records are cleared here: 1, still 1 at 300 s, 2
    // for drama, 3 after expiry and 4 when forced.
    auto count = [this] { return service.requestsTo("/api/v2/api_filter.php").size(); };
    EXPECT_EQ(count(), 1u);

    nowUs += 300'000'000;  // exactly 300 s: still fresh
    EXPECT_EQ(await(media->filterCached(movies)).size(), first.size());
    EXPECT_EQ(count(), 1u);

    // Another parameter set is another entry.
    FilterParams drama = movies;
    // Stored 300 s after the first answer. A changed genre makes a different key, so the fresh
    // movie entry does not serve it.
    drama.genre = QStringLiteral("درام");
    const QList<MediaCard> dramas = await(media->filterCached(drama));
    EXPECT_EQ(count(), 2u);
    EXPECT_LT(dramas.size(), first.size());

    nowUs += 1;  // 300.000001 s after the first answer: requested again, the old entry gone
    // lookup() rejects the entry by its age, and contains() then finds no entry for the key.
    EXPECT_FALSE(cache->lookup(movies).has_value());
    EXPECT_FALSE(cache->contains(movies));
    (void)await(media->filterCached(movies));
    EXPECT_EQ(count(), 3u);

    // A forced load asks again and replaces the entry; a failure keeps it.
    (void)await(media->filterCached(movies, true));
    EXPECT_EQ(count(), 4u);
    service.overrideRoute("/api/v2/api_filter.php", RouteOverride{500});
    // The forced request gets a server error, yet the answer stored by the previous forced load
    // must stay.
    EXPECT_TRUE(failed(media->filterCached(movies, true)));
    service.clearOverrides();
    // The clock has not moved since that load, so the entry is still fresh and a hit here means it
    // was kept.
    EXPECT_TRUE(cache->lookup(movies).has_value());
    FilterParams failing = movies;
    failing.minImdb = 9;
    // Sets no status, just a body that reports failure.
    service.overrideRoute("/api/v2/api_filter.php", RouteOverride{std::nullopt, FakeService::failure("x")});
    EXPECT_TRUE(failed(media->filterCached(failing)));
    // A failure is not stored, so a later call for the same parameters asks the service again.
    EXPECT_FALSE(cache->contains(failing));
}

TEST_F(ListingRequestsTest, TheCacheLifetimeIsFiveMinutes) {
    // Counted in microseconds like the cache's clock: 300,000,000 / 1,000,000 = 300 s. The
    // debounce beside it is in milliseconds.
    EXPECT_EQ(ListingTimings{}.filterCacheLifetimeUs, 300'000'000);
    EXPECT_EQ(ListingTimings{}.liveSearchDebounceMs, 500);
}

TEST_F(ListingRequestsTest, SearchWithAndWithoutAFilter) {
    // No filter: api_search with q, also when it is empty.
    const QList<MediaCard> all = await(media->searchTitles(SearchRequest{}));
    auto searches = service.requestsTo("/api/v2/api_search.php");
    ASSERT_EQ(searches.size(), 1u);
    // Shows that q is present though its value is empty.
    EXPECT_EQ(searches[0].query.count("q"), 1u);
    EXPECT_EQ(searches[0].queryValue("q"), "");
    EXPECT_GE(all.size(), 50);

    // Persian and English titles both match.
    const QList<MediaCard> harbor = await(media->searchTitles(SearchRequest{QStringLiteral("harbor"), std::nullopt}));
    const QList<MediaCard> bandar = await(media->searchTitles(SearchRequest{QStringLiteral("بندر"), std::nullopt}));
    EXPECT_FALSE(harbor.isEmpty());
    EXPECT_FALSE(bandar.isEmpty());
    // The English and the Persian word lead to the same first title, so both names of a title are
    // searched.
    EXPECT_EQ(harbor.first().id, bandar.first().id);

    // A filter: api_filter with every non-empty entry in order, then q.
    SearchFilter filter{{QStringLiteral("type"), QStringLiteral("movie")},
                        {QStringLiteral("genre"), QString()},
                        {QStringLiteral("min_imdb"), 7},
                        {QStringLiteral("sort"), QStringLiteral("newest")},
                        {QStringLiteral("dub"), QStringLiteral("false")},
                        {QStringLiteral("sub"), true},
                        {QStringLiteral("director"), QVariant()}};
    // Removes the three plain searches above, so the search route must be empty after the filtered
    // one.
    service.clearRequests();
    const QList<MediaCard> filtered = await(media->searchTitles(SearchRequest{QStringLiteral("ساعت"), filter}));
    const auto sent = service.requestsTo("/api/v2/api_filter.php");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(service.requestsTo("/api/v2/api_search.php").empty());
    std::vector<std::string> keys;
    for (const auto& [k, v] : sent[0].query) keys.push_back(k);
    // Sorted so that the comparison does not depend on how the record orders its keys; the order
    // of sending is checked on searchFilterQuery() below.
    std::sort(keys.begin(), keys.end());
    // Seven entries less the empty genre and the invalid director leave five, and q makes six. The
    // text "false" counts as a value and the bool true arrives as "true".
    EXPECT_EQ(keys, (std::vector<std::string>{"dub", "min_imdb", "q", "sort", "sub", "type"}));
    EXPECT_EQ(sent[0].queryValue("min_imdb"), "7");
    EXPECT_EQ(sent[0].queryValue("sub"), "true");
    ASSERT_FALSE(filtered.isEmpty());
    for (const MediaCard& c : filtered) EXPECT_GE(c.rating.toDouble(), 7.0);
    const QueryParams order = searchFilterQuery(filter, QStringLiteral("ساعت"));
    QStringList orderKeys;
    for (const auto& [k, v] : order) orderKeys << k;
    EXPECT_EQ(orderKeys, QStringList({"type", "min_imdb", "sort", "dub", "sub", "q"}));
    EXPECT_TRUE(searchFilterQuery(filter, QString()).size() == 5);  // no "q" for an empty text
}

TEST_F(ListingRequestsTest, QueryTextsArriveIntact) {
    // In a query string & separates pairs and + can be read as a space. Unescaped, q would break
    // off after "Tea ".
    const QString query = QStringLiteral("Tea & Thunder + چای");
    (void)await(media->searchTitles(SearchRequest{query, std::nullopt}));
    (void)await(media->searchTitles(
        SearchRequest{QStringLiteral("C++ Dreams"), SearchFilter{{QStringLiteral("type"), QStringLiteral("movie")}}}));
    // One request on either route, because the second search came with a filter. The snapshot is
    // taken before the searches further down add theirs.
    const auto plain = service.requestsTo("/api/v2/api_search.php");
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(QString::fromStdString(plain[0].queryValue("q")), query);
    const auto filtered = service.requestsTo("/api/v2/api_filter.php");
    ASSERT_EQ(filtered.size(), 1u);
    EXPECT_EQ(filtered[0].queryValue("q"), "C++ Dreams");
    const QList<MediaCard> found =
        await(media->searchTitles(SearchRequest{QStringLiteral("Tea & Thunder"), std::nullopt}));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].title, QStringLiteral("چای و تندر"));
    // With the plus signs read as spaces this would search for "C" and two blanks, not for "C++".
    const QList<MediaCard> cpp = await(media->searchTitles(SearchRequest{QStringLiteral("C++"), std::nullopt}));
    ASSERT_EQ(cpp.size(), 1);
    EXPECT_EQ(cpp[0].id, 1022);
}

TEST_F(ListingRequestsTest, BadAnswersFailTheList) {
    // One bad answer with the message it must lead to; an empty message leaves the text unchecked.
    struct Case {
        const char* name;
        RouteOverride answer;
        const char* message;  // "" : any ApiException
    };
    // All four come with status 200, so the failure has to be found in the body: nothing at all, a
    // reported failure, an object in place of the list, and a number in place of a title.
    const std::vector<Case> cases = {
        {"empty body", RouteOverride{200, std::string()}, "Empty response"},
        {"failure status", RouteOverride{200, FakeService::failure("خطا")}, "Media request failed"},
        {"data not a list", RouteOverride{200, FakeService::envelope(nlohmann::json{{"a", 1}})}, ""},
        {"element not an object", RouteOverride{200, FakeService::envelope(nlohmann::json::array({1}))}, ""},
    };
    for (const Case& c : cases) {
        // Both routes get the bad answer, as the plain search and the filter call use different
        // ones.
        for (const char* path : {"/api/v2/api_search.php", "/api/v2/api_filter.php"})
            service.overrideRoute(path, c.answer);
        // The list is built before the loop body runs, so both calls have started by the time the
        // first failure is awaited.
        for (auto f : {media->searchTitles(SearchRequest{QStringLiteral("x"), std::nullopt}),
                       media->filterTitles(FilterParams{})}) {
            const auto e = failureOf<ApiException>(f);
            // Stops the whole test when a call succeeds or fails with another type, because
            // e->message() needs a value.
            ASSERT_TRUE(e.has_value()) << c.name;
            // True when the text has a first character; for "" that is the terminating zero.
            if (*c.message) {
                EXPECT_EQ(e->message(), QString::fromLatin1(c.message)) << c.name;
            }
        }
    }
    // Takes the place of the last bad body on this route, so here the status 503 makes the search
    // fail.
    service.overrideRoute("/api/v2/api_search.php", RouteOverride{503});
    EXPECT_TRUE(failed(media->searchTitles(SearchRequest{})));
}

}  // namespace
