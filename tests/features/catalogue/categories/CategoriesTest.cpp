/*
 * Checks how category data is parsed, cached for a day, fetched and shown by the genres
 * controller. The tests climb in layers: the JSON form and the stored date first, then the cache
 * over scoped preferences, then the repository and controller over the local service. The caches
 * take their time from a clock function that reads a fixture member, so a test ages an entry by
 * moving `now` instead of waiting. Whether an entry is still in the preferences is checked apart
 * from what a read returns, because an unusable entry may be removed or left.
 */
#include "core/ApiException.h"
#include "core/CoreTestFixture.h"
#include "core/Preferences.h"
#include "features/catalogue/categories/CategoryDataApi.h"
#include "features/catalogue/categories/CategoryDataCache.h"
#include "features/catalogue/categories/CategoryDataRepository.h"
#include "features/catalogue/categories/GenresController.h"
#include "features/catalogue/filter/FilterDataCache.h"
#include "support/WaitsForAnswers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace catalogue;

using nlohmann::json;

namespace {

// Has a millisecond part, so the date tests can tell a kept fraction from a dropped one.
const QDateTime kNow = QDateTime(QDate(2026, 5, 1), QTime(13, 45, 10, 123));

CategoriesData sample() {
    CategoriesData d;
    d.allGenres = {QStringLiteral("درام"), QStringLiteral("کمدی")};
    // The second item has no image; the JSON below leaves its key out, and both must compare
    // equal.
    d.popularItems = {{QStringLiteral("اکشن"), QStringLiteral("http://x/a.jpg")}, {QStringLiteral("کمدی"), QString()}};
    return d;
}

TEST(CategoriesDataTest, StrictListsAndRoundTrip) {
    const CategoriesData d = CategoriesData::fromJson(
        json{{"all_genres", {"درام", "کمدی"}},
             {"popular_items", {{{"title", "اکشن"}, {"image", "http://x/a.jpg"}}, {{"title", "کمدی"}}}}});
    EXPECT_EQ(d, sample());
    EXPECT_EQ(CategoriesData::fromJson(d.toJson()), d);
    EXPECT_TRUE(CategoriesData::fromJson(json{{"all_genres", {"درام"}}}).popularItems.isEmpty());
    // Strictness differs by field: a numeric title is turned into text, while a number among the
    // genres is refused below.
    EXPECT_EQ(CategoriesData::fromJson(json{{"popular_items", {{{"title", 5}}}}}).popularItems.first().title, "5");
    EXPECT_THROW(CategoriesData::fromJson(json{{"all_genres", {"درام", 1}}}), ApiException);
    EXPECT_THROW(CategoriesData::fromJson(json{{"popular_items", {"اکشن"}}}), ApiException);
    EXPECT_THROW(CategoriesData::fromJson(json::array()), ApiException);
}

TEST(DatedCacheEntryTest, StoredAtKeepsMicroseconds) {
    // Six fraction digits are written though the clock has three: 123 ms becomes .123000.
    EXPECT_EQ(DatedCacheEntry::formatStoredAt(kNow), "2026-05-01T13:45:10.123000");
    // Digits below a millisecond are dropped on reading, so .123456 equals 123 ms.
    EXPECT_EQ(DatedCacheEntry::parseStoredAt("2026-05-01T13:45:10.123456"), kNow);
    // Without a fraction the milliseconds are zero, which is 123 ms before `kNow`.
    EXPECT_EQ(DatedCacheEntry::parseStoredAt("2026-05-01T13:45:10"), kNow.addMSecs(-123));
    EXPECT_FALSE(DatedCacheEntry::parseStoredAt("yesterday").has_value());
    EXPECT_FALSE(DatedCacheEntry::parseStoredAt("").has_value());
}

class CategoryCacheTest : public ::testing::Test {
protected:
    ScopedPreferences prefs;
    QDateTime now = kNow;
    // The function captures the fixture and reads `now` at the time of the call, so later
    // assignments to `now` reach the cache.
    CategoryDataCache cache{[this] { return now; }};

    std::optional<CategoriesData> read() { return cache.readCategoriesCache("movie").result(); }
    // Writes raw text under the movie key, past the cache, so a test can plant entries the cache
    // itself would not produce.
    void store(const QString& text) { Preferences::instance().setString("category_data_cache_v1_movie", text); }
    bool stored() const { return Preferences::instance().contains("category_data_cache_v1_movie"); }
};

TEST_F(CategoryCacheTest, LifetimeOfOneDay) {
    // A future that ended in an exception reports itself as cancelled, so this also catches a
    // failed write.
    ASSERT_FALSE(cache.writeCategoriesCache("movie", sample()).isCanceled());
    const QString text = *Preferences::instance().getString("category_data_cache_v1_movie");
    const json entry = json::parse(text.toStdString());
    EXPECT_EQ(entry["storedAt"], "2026-05-01T13:45:10.123000");
    EXPECT_EQ(entry["data"], sample().toJson());

    // An entry is valid from age 0 up to and including 86,400,000 ms; one millisecond more, or a
    // negative age, makes the read return nothing and remove it.
    struct Case {
        qint64 ageMs;
        bool valid;
    } cases[] = {
        {0, true},
        {23ll * 3600 * 1000, true},
        {86400ll * 1000, true},  // exactly one day: still used
        {86400ll * 1000 + 1, false},  // just expired: removed
        {25ll * 3600 * 1000, false},
        {-60ll * 1000, false},  // dated after now: its age cannot be told
    };
    for (const auto& c : cases) {
        // Set back before writing, so the entry is dated `kNow` whatever age the previous case
        // left. It is written anew because an invalid case removes it.
        now = kNow;
        cache.writeCategoriesCache("movie", sample());
        now = kNow.addMSecs(c.ageMs);
        const auto got = read();
        EXPECT_EQ(got.has_value(), c.valid) << c.ageMs;
        // Must follow the read, since reading is what removes an expired entry.
        EXPECT_EQ(stored(), c.valid) << c.ageMs;
        if (got) {
            EXPECT_EQ(*got, sample());
        }
    }
}

TEST_F(CategoryCacheTest, UnreadableEntriesAreRemovedButAnUnparsableDateStays) {
    // Reads as `kNow` to the millisecond, so the entry's age is 0 and a removal comes from its
    // data, not from expiry.
    const std::string at = "\"storedAt\":\"2026-05-01T13:45:10.123456\"";
    struct Case {
        std::string text;
        // True for the two entries whose date is missing or cannot be parsed: the read gives
        // nothing, yet the text stays in the preferences.
        bool kept;
    } cases[] = {
        {"not json", false},
        {"[1,2]", false},
        {"{" + at + "}", false},
        {"{" + at + ",\"data\":[]}", false},
        {"{" + at + ",\"data\":{\"all_genres\":[1]}}", false},
        {"{" + at + ",\"data\":{\"popular_items\":[\"x\"]}}", false},
        {"{\"storedAt\":\"someday\",\"data\":{}}", true},
        {"{\"data\":{}}", true},
    };
    for (const auto& c : cases) {
        store(QString::fromStdString(c.text));
        EXPECT_FALSE(read().has_value()) << c.text;
        EXPECT_EQ(stored(), c.kept) << c.text;
    }
    // A deeply nested entry is refused before it is walked.
    store(QString::fromStdString("{" + at + ",\"data\":" + std::string(200, '[') + std::string(200, ']') + "}"));
    EXPECT_FALSE(read().has_value());
    EXPECT_FALSE(stored());
}

// Puts a real API and repository on the local service, with both caches on one clock. The
// repository is given plain pointers to the API and the caches; as it is declared last it is
// destroyed first, before what it points to.
class CategoryRepositoryTest : public CoreServiceTest {
protected:
    void SetUp() override {
        CoreServiceTest::SetUp();
        api = std::make_unique<CategoryDataApi>(client.get());
        repository = std::make_unique<CategoryDataRepository>(api.get(), &categoryCache, &filterCache);
    }
    // Counts by type, as the types share one path; a matching request adds 1 and another adds 0.
    size_t categoryRequests(const std::string& type) const {
        size_t n = 0;
        for (const auto& r : service.requestsTo("/api/v2/api_categories_data.php")) n += r.queryValue("type") == type;
        return n;
    }
    QDateTime now = QDateTime::currentDateTime();
    CategoryDataCache categoryCache{[this] { return now; }};
    FilterDataCache filterCache{[this] { return now; }};
    std::unique_ptr<CategoryDataApi> api;
    std::unique_ptr<CategoryDataRepository> repository;
};

TEST_F(CategoryRepositoryTest, FetchesOncePerTypeAndDay) {
    auto f = repository->loadCategoriesData("movie");
    ASSERT_TRUE(waitForFuture(f));
    EXPECT_FALSE(f.result().allGenres.isEmpty());
    EXPECT_EQ(categoryRequests("movie"), 1u);
    EXPECT_TRUE(Preferences::instance().contains("category_data_cache_v1_movie"));

    // One hour on, the entry is still valid, so the same data comes back and the request count
    // stays at 1.
    now = now.addSecs(3600);
    auto again = repository->loadCategoriesData("movie");
    ASSERT_TRUE(waitForFuture(again));
    EXPECT_EQ(again.result(), f.result());
    EXPECT_EQ(categoryRequests("movie"), 1u);

    // Now 26 hours after the first load, past the one-day limit, so a second request goes out.
    now = now.addSecs(25 * 3600);
    ASSERT_TRUE(waitForFuture(repository->loadCategoriesData("movie")));
    EXPECT_EQ(categoryRequests("movie"), 2u);
}

TEST_F(CategoryRepositoryTest, AFailedCacheWriteStillShowsTheData) {
    // Writes keep failing until the load has finished, so the attempt to cache its answer falls
    // within that time. The load must still succeed, leaving a log line and no entry.
    Preferences::instance().setFailWrites(true);
    auto f = repository->loadCategoriesData("series");
    ASSERT_TRUE(waitForFuture(f));
    Preferences::instance().setFailWrites(false);
    ASSERT_FALSE(failed(f));
    EXPECT_FALSE(f.result().allGenres.isEmpty());
    EXPECT_TRUE(logLines.join("\n").contains("Category data cache write failed"));
    EXPECT_FALSE(Preferences::instance().contains("category_data_cache_v1_series"));
}

TEST_F(CategoryRepositoryTest, FailuresOfTheRequest) {
    struct Case {
        // Left empty where the body alone should cause the failure; the 500 case is the one that
        // sets it.
        std::optional<int> status;
        std::string body;
        QString message;  // "" for a transport or HTTP failure
    } cases[] = {
        {500, "", ""},
        {{}, R"({"status":"error","message":"x"})", "Category data request failed"},
        {{}, "", "Empty response"},
        {{}, R"({"status":"success","data":[]})", "Malformed answer"},
        {{}, R"({"status":"success","data":{"all_genres":[3]}})", "Malformed answer"},
    };
    for (const auto& c : cases) {
        RouteOverride o;
        o.status = c.status;
        o.body = c.body;
        service.overrideRoute("/api/v2/api_categories_data.php", o);
        // The same type can serve all the cases because a failed load stores nothing, so the next
        // case has to make a request again.
        auto f = repository->loadCategoriesData("anime");
        ASSERT_TRUE(failed(f)) << c.body;
        if (!c.message.isEmpty()) {
            const auto e = failureOf<ApiException>(f);
            ASSERT_TRUE(e) << c.body;
            EXPECT_TRUE(e->message().startsWith(c.message)) << e->message().toStdString();
        }
        EXPECT_FALSE(Preferences::instance().contains("category_data_cache_v1_anime"));
    }
}

TEST_F(CategoryRepositoryTest, ControllerDropsTheAnswerOfATypeNoLongerChosen) {
    // Holds back the movie answer alone, so the series load can overtake it.
    auto slowMovies = service.holdRoute("/api/v2/api_categories_data.php", {{"type", "movie"}});
    GenresController controller(repository.get());
    EXPECT_TRUE(controller.loading());
    EXPECT_EQ(controller.selectedTypeKey(), "movie");
    ASSERT_TRUE(waitUntil([&] { return slowMovies->held(); }, 10000));
    // Switches tab while the movie request is still held; loading then ends with the series
    // answer.
    controller.selectMediaTypeTab(1);
    ASSERT_TRUE(waitUntil([&] { return !controller.loading(); }, 10000));
    const QStringList seriesGenres = controller.genres();
    EXPECT_TRUE(seriesGenres.contains(QStringLiteral("مستند")));
    slowMovies->release();
    // The late movie answer is still worth caching: the entry shows that the repository took it
    // in, even though the controller must ignore it.
    ASSERT_TRUE(waitUntil([&] { return categoryCache.readCategoriesCache("movie").result().has_value(); }, 10000));
    // A filled cache does not show that the controller has had its turn, so the remaining answers
    // are waited for before checking that its genres are unchanged.
    ASSERT_TRUE(waitForAnswersHandled(client->networkAccessManager()));
    EXPECT_EQ(controller.genres(), seriesGenres);
    EXPECT_EQ(controller.selectedType(), 1);
    EXPECT_FALSE(controller.loading());
}

TEST_F(CategoryRepositoryTest, ControllerTabsGenresAndRetry) {
    GenresController controller(repository.get());
    ASSERT_TRUE(waitUntil([&] { return !controller.loading(); }));
    EXPECT_EQ(controller.typeLabels(), QStringList({"فیلم", "سریال", "انیمه"}));
    int notifications = 0;
    QObject::connect(&controller, &GenresController::changed, [&] { ++notifications; });
    // Tab 0 is already selected, so choosing it again notifies nobody.
    controller.selectMediaTypeTab(0);
    EXPECT_EQ(notifications, 0);

    controller.selectMediaTypeTab(1);
    ASSERT_TRUE(waitUntil([&] { return !controller.loading(); }));
    // Selected so that the last check has something to see reset: the index goes from 2 back to
    // -1.
    controller.selectGenre(2);
    EXPECT_EQ(controller.selectedGenre(), 2);
    EXPECT_EQ(controller.listingTitleFor(controller.genres().at(2)),
              QStringLiteral("سریال های ") + controller.genres().at(2));

    RouteOverride down;
    down.status = 500;
    service.overrideRoute("/api/v2/api_categories_data.php", down);
    // Tab 2 has not been loaded in this test, so the request goes out and meets the 500.
    controller.selectMediaTypeTab(2);
    ASSERT_TRUE(waitUntil([&] { return !controller.loading(); }));
    EXPECT_TRUE(controller.error());
    service.clearOverrides();
    // The retry calls the load directly, because choosing the tab that is already selected does
    // nothing, as shown for tab 0.
    controller.loadCategories(controller.selectedTypeKey());
    ASSERT_TRUE(waitUntil([&] { return !controller.loading(); }));
    EXPECT_FALSE(controller.error());
    EXPECT_EQ(controller.selectedGenre(), -1);
    EXPECT_TRUE(controller.genres().contains(QStringLiteral("شونن")));
}

}  // namespace
