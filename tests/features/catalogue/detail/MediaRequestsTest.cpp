/*
 * Checks how answers to media, watchlist and rating requests become values or an `ApiException`.
 * The first three tests hand JSON straight to the parsing functions; the fixture tests send
 * requests through `client` to the test `service` and then read back what it recorded. The
 * repository tests turn on one piece of shared state, the revision counter, so their expectations
 * are relative to a value read after login. A route override stays in force for the steps after
 * it, so the order of steps within a test matters.
 */
#include "core/ApiException.h"
#include "core/WatchlistApi.h"
#include "core/WatchlistRepository.h"
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/media/MediaApi.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

using namespace catalogue;

using nlohmann::json;

namespace {

TEST(UnwrapMediaListTest, OpensTheEnvelope) {
    struct Case {
        // `std::nullopt` stands for no body at all and `json(nullptr)` for a body holding a JSON
        // null; both end in the same "Empty response".
        std::optional<json> body;
        // "malformed" is a marker for this table and not a message: such a row passes with
        // whatever text the exception carries.
        QString error;  // empty: succeeds
        int count;
    } cases[] = {
        {json{{"status", "success"}, {"data", json::array({json{{"id", 1}}, json{{"id", 2}}})}}, {}, 2},
        {json{{"status", "success"}, {"data", json::array()}}, {}, 0},
        {std::nullopt, "Empty response", 0},
        {json(nullptr), "Empty response", 0},
        {json{{"status", "error"}, {"message", "x"}}, "Media request failed", 0},
        {json{{"status", "success"}, {"data", json::object()}}, "malformed", 0},
        {json{{"status", "success"}, {"data", json::array({1})}}, "malformed", 0},
        {json{{"status", "success"}, {"data", json::array({json{{"isAnime", 1}}})}}, "malformed", 0},
    };
    for (const auto& c : cases) {
        // Dumped before the call, so that a failure names its body; the row without a body has
        // nothing to dump.
        const std::string what = c.body ? c.body->dump() : "<none>";
        try {
            const auto cards = unwrapMediaList(c.body);
            EXPECT_TRUE(c.error.isEmpty()) << what;
            EXPECT_EQ(cards.size(), c.count) << what;
        } catch (const ApiException& e) {
            ASSERT_FALSE(c.error.isEmpty()) << what;
            if (c.error != "malformed") {
                EXPECT_EQ(e.message(), c.error) << what;
            }
        }
    }
}

TEST(ParseBoolLooseTest, Table) {
    // Where a value is understood, the fallback is the opposite of the expected result, so
    // returning the fallback by mistake fails the row. "yes" gives false despite a fallback of
    // true: an unknown word does not count as missing, while null does and yields the fallback.
    struct Case {
        json value;
        bool fallback, expected;
    } cases[] = {
        {true, false, true},
        {false, true, false},
        {1, false, true},
        {0, true, false},
        {2.5, false, true},
        {"true", false, true},
        {"TRUE", false, true},
        {"1", false, true},
        {"yes", true, false},
        {"0", true, false},
        {"01", false, false},
        {nullptr, true, true},
        {json::array(), false, false},
    };
    for (const auto& c : cases) EXPECT_EQ(parseBoolLoose(c.value, c.fallback), c.expected) << c.value.dump();
}

TEST(WatchlistToggleResultTest, DefaultsFollowTheState) {
    auto added = WatchlistToggleResult::fromJson(json{{"state", "added"}});
    EXPECT_TRUE(added.inWatchlist);
    EXPECT_EQ(added.message, QStringLiteral("به لیست تماشا اضافه شد."));
    auto removed = WatchlistToggleResult::fromJson(json{{"state", "removed"}, {"message", nullptr}});
    EXPECT_FALSE(removed.inWatchlist);
    EXPECT_EQ(removed.message, QStringLiteral("از لیست تماشا حذف شد."));
    // An explicit `in_watchlist` outranks `state`: "added" with the string "0" ends as not in the
    // list. The server's own message likewise replaces the default text.
    auto server = WatchlistToggleResult::fromJson(json{{"state", "added"}, {"in_watchlist", "0"}, {"message", "ok"}});
    EXPECT_FALSE(server.inWatchlist);
    EXPECT_EQ(server.message, "ok");
}

class MediaRequestsTest : public CatalogueTest {};

TEST_F(MediaRequestsTest, DetailAndSimilarFromTheSampleCatalogue) {
    MediaApi api(client.get());
    const ContentRef series = await(api.fetchTitleDetail(2001));
    EXPECT_EQ(series.contentType(), "series");
    EXPECT_FALSE(series.persianTitle().isEmpty());
    EXPECT_FALSE(series.titleFactActors().empty());
    EXPECT_EQ(series.downloadsJson().size(), 4u);
    EXPECT_EQ(service.requestsTo("/api/v2/api_detail.php").back().queryValue("id"), "2001");

    const auto similar = await(api.fetchSimilarTitles(1001));
    EXPECT_FALSE(similar.isEmpty());

    auto unknown = failureOf<ApiException>(api.fetchTitleDetail(999999));
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(unknown->message(), "Media detail request failed");

    // HTTP 200 and a "success" status are not enough: `data` is a list here where the detail needs
    // an object, and this fails with the same message as an unknown id.
    service.overrideRoute("/api/v2/api_detail.php", RouteOverride{200, R"({"status":"success","data":[1]})"});
    EXPECT_EQ(failureOf<ApiException>(api.fetchTitleDetail(1001))->message(), "Media detail request failed");
}

TEST_F(MediaRequestsTest, WatchlistStatePerTokenAndRevision) {
    WatchlistApi api(client.get());
    WatchlistRepository repo(&api);
    QSignalSpy revisions(&repo, &WatchlistRepository::revisionChanged);
    loginWith("token-a");
    EXPECT_EQ(revisions.count(), 1) << "a new session drops the list";
    // Read after the login, which has already moved the revision. From here the toggle makes it
    // start + 1, the second login start + 2 and the invalidation start + 3.
    const int start = repo.revision();
    revisions.clear();
    EXPECT_FALSE(await(repo.isInWatchlist(1001)));
    const WatchlistToggleResult added = await(repo.toggleWatchlist(1001));
    EXPECT_TRUE(added.inWatchlist);
    EXPECT_EQ(repo.revision(), start + 1);
    EXPECT_EQ(revisions.count(), 1);
    EXPECT_TRUE(await(repo.isInWatchlist(1001)));
    const auto toggle = service.requestsTo("/api/v2/api_watchlist_toggle.php").back();
    EXPECT_EQ(toggle.form.at("content_id"), "1001");
    EXPECT_EQ(toggle.authorization, "Bearer token-a");

    // Title 1001 was on the list under token-a; under the new token the same question gives false,
    // so one session's list does not leak into the next.
    loginWith("token-b");
    EXPECT_EQ(repo.revision(), start + 2);
    EXPECT_FALSE(await(repo.isInWatchlist(1001)));

    // A refused toggle carries the server's message and leaves the revision alone.
    service.overrideRoute("/api/v2/api_watchlist_toggle.php",
                          RouteOverride{200, R"({"status":"error","message":"نه"})"});
    EXPECT_EQ(failureOf<ApiException>(repo.toggleWatchlist(1001))->message(), QStringLiteral("نه"));
    // An empty body carries no server message, so the repository's fixed text appears instead.
    service.overrideRoute("/api/v2/api_watchlist_toggle.php", RouteOverride{200, ""});
    EXPECT_EQ(failureOf<ApiException>(repo.toggleWatchlist(1001))->message(), "Watchlist toggle request failed");
    EXPECT_EQ(repo.revision(), start + 2);

    repo.invalidateWatchlist();
    EXPECT_EQ(repo.revision(), start + 3);
    // With the list route answering an error, the check still resolves to false and does not
    // throw.
    service.overrideRoute("/api/v2/api_watchlist_get.php", RouteOverride{200, R"({"status":"error"})"});
    EXPECT_FALSE(await(repo.isInWatchlist(1001)));
}

TEST_F(MediaRequestsTest, RatingIsUrlEncodedAndNeedsASession) {
    WatchlistApi api(client.get());
    WatchlistRepository repo(&api);
    // Without a session the service refuses it.
    EXPECT_EQ(failureOf<ApiException>(repo.rateTitle(1001, 7))->message(), "Rating request failed");
    loginWith("token-a");
    const int revision = repo.revision();
    settle(repo.rateTitle(1001, 8));
    const auto rate = service.requestsTo("/api/v2/api_rate.php").back();
    EXPECT_EQ(rate.method, "POST");
    // `rfind` from position 0 returning 0 means "starts with", so a charset after the media type
    // is accepted.
    EXPECT_EQ(rate.contentType.rfind("application/x-www-form-urlencoded", 0), 0u);
    // Compared as one string, which pins the field names, their order and the encoding.
    EXPECT_EQ(rate.body, "content_id=1001&rating=8");
    EXPECT_EQ(repo.revision(), revision);  // a rating does not touch the watchlist
}

}  // namespace
