/*
 * Checks how loosely shaped filter lists become plain string lists, and how the repository loads,
 * caches and reports filter data. The fixture runs a repository against a local service and counts
 * its requests, which tells a cached answer from a fetched one. Both caches read one settable
 * clock, so hours pass without waiting. The repository test is one sequence: each step starts from
 * the cache and clock the step before left.
 */
#include "features/catalogue/filter/FilterData.h"
#include "core/ApiException.h"
#include "core/CoreTestFixture.h"
#include "core/Preferences.h"
#include "features/catalogue/categories/CategoryDataApi.h"
#include "features/catalogue/categories/CategoryDataCache.h"
#include "features/catalogue/categories/CategoryDataRepository.h"
#include "features/catalogue/filter/FilterDataCache.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace catalogue;

using nlohmann::json;

namespace {

TEST(ParseFilterListTest, EveryShape) {
    // Pieces are trimmed and empty ones dropped: the three commas make four pieces, which give
    // three names.
    EXPECT_EQ(parseFilterList(json("درام, کمدی,, جنایی ")), QStringList({"درام", "کمدی", "جنایی"}));
    // Array entries may be text or objects with a title. An object without a known key, a null and
    // a blank text are skipped, so five entries give two names.
    EXPECT_EQ(parseFilterList(json::array({"اکشن", {{"title", "درام"}}, {{"other", "x"}}, nullptr, "  "})),
              QStringList({"اکشن", "درام"}));
    EXPECT_EQ(parseFilterList(json{{"a", "فارسی"}, {"b", nullptr}}), QStringList({"فارسی"}));
    // A null name falls through to the label, and the number 2020 becomes text.
    EXPECT_EQ(parseFilterList(json::array({{{"name", nullptr}, {"label", "PG"}}, 2020})), QStringList({"PG", "2020"}));
    EXPECT_TRUE(parseFilterList(json(5)).isEmpty());
    EXPECT_TRUE(parseFilterList(json(nullptr)).isEmpty());
    FilterData d = FilterData::fromJson(json{{"genres", {"درام"}}, {"years", "2020,2021"}});
    EXPECT_EQ(FilterData::fromJson(d.toJson()), d);
    const std::vector<std::string> keys = {"genres", "countries", "ages", "years", "languages", "statuses"};
    std::vector<std::string> order;
    const json written = d.toJson();
    for (auto it = written.begin(); it != written.end(); ++it) order.push_back(it.key());
    // Both key lists are sorted, so the comparison is about which six keys are written, not their
    // order.
    std::sort(order.begin(), order.end());
    std::vector<std::string> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(order, sorted);
}

class FilterDataTest : public CoreServiceTest {
protected:
    void SetUp() override {
        CoreServiceTest::SetUp();
        api = std::make_unique<CategoryDataApi>(client.get());
        repository = std::make_unique<CategoryDataRepository>(api.get(), &categoryCache, &filterCache);
    }
    // The test moves this forward; both caches read it through `this` whenever they ask for the
    // time.
    QDateTime now = QDateTime::currentDateTime();
    CategoryDataCache categoryCache{[this] { return now; }};
    FilterDataCache filterCache{[this] { return now; }};
    std::unique_ptr<CategoryDataApi> api;
    std::unique_ptr<CategoryDataRepository> repository;
};

TEST_F(FilterDataTest, SampleListsTheDayCacheAndAFailedWrite) {
    auto f = repository->loadFilterData();
    ASSERT_TRUE(waitForFuture(f));
    const FilterData d = f.result();
    EXPECT_FALSE(d.genres.isEmpty());
    EXPECT_TRUE(d.countries.contains(QStringLiteral("ژاپن")));  // a comma-separated text
    EXPECT_TRUE(d.ages.contains(QStringLiteral("PG")));  // objects with name or title
    EXPECT_TRUE(d.languages.contains(QStringLiteral("فارسی")));  // an object's values
    EXPECT_EQ(service.requestsTo("/api/v2/api_filter_data.php").size(), 1u);
    // After 23 hours the cache still answers; 2 more make 25, past its day, and bring the second
    // request.
    now = now.addSecs(23 * 3600);
    ASSERT_TRUE(waitForFuture(repository->loadFilterGenres()));
    EXPECT_EQ(service.requestsTo("/api/v2/api_filter_data.php").size(), 1u);
    now = now.addSecs(2 * 3600);
    ASSERT_TRUE(waitForFuture(repository->loadFilterData()));
    EXPECT_EQ(service.requestsTo("/api/v2/api_filter_data.php").size(), 2u);
    ASSERT_TRUE(waitForFuture(repository->loadFilterData(true)));
    EXPECT_EQ(service.requestsTo("/api/v2/api_filter_data.php").size(), 3u);

    // The switch sits on a shared instance, so it is put back before the next steps. A failed
    // write is only logged and the load still succeeds.
    Preferences::instance().setFailWrites(true);
    auto written = repository->loadFilterData(true);
    ASSERT_TRUE(waitForFuture(written));
    Preferences::instance().setFailWrites(false);
    EXPECT_FALSE(failed(written));
    EXPECT_TRUE(logLines.join("\n").contains("Filter data cache write failed"));

    RouteOverride bad;
    bad.body = R"({"status":"success","data":[1]})";
    service.overrideRoute("/api/v2/api_filter_data.php", bad);
    // Forced, because the cache could otherwise answer and hide the bad payload.
    auto e = failureOf<ApiException>(repository->loadFilterData(true));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->message(), "Malformed filter data payload");
    bad.body = R"({"status":"error"})";
    service.overrideRoute("/api/v2/api_filter_data.php", bad);
    e = failureOf<ApiException>(repository->loadFilterData(true));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->message(), "Filter data request failed");
}

}  // namespace
