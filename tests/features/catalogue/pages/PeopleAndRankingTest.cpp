/*
 * Runs the catalogue's artist, box-office, top-250 and own-comments controllers against a fake
 * service and checks what they hold once a load has ended. A test sets the route's answer first,
 * builds the controller, turns the event loop with waitUntil until loading() is false, and then
 * reads the getters and the requests the service recorded. Calls that go straight to an API or
 * service object are resolved with await, or with failureOf where the failure's message matters.
 * The order within a test counts, because an override has to be in place before the load it
 * answers.
 */
#include "core/ApiException.h"
#include "core/HttpClient.h"
#include "features/account/profile/ProfileService.h"
#include "features/catalogue/artists/ArtistController.h"
#include "features/catalogue/artists/ArtistsApi.h"
#include "features/catalogue/artists/ArtistsListController.h"
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/media/MediaService.h"
#include "features/catalogue/mycomments/MyCommentsController.h"
#include "features/catalogue/ranking/BoxOfficeController.h"
#include "features/catalogue/ranking/BoxOfficeScreen.h"
#include "features/catalogue/ranking/Top250Controller.h"
#include "features/catalogue/ranking/Top250ItemCard.h"
#include "features/catalogue/ranking/Top250Screen.h"

#include "core/TextUtils.h"
#include "features/catalogue/media/MediaApi.h"

#include <gtest/gtest.h>

using namespace catalogue;

using nlohmann::json;

namespace {

class PeopleAndRankingTest : public CatalogueTest {};

TEST_F(PeopleAndRankingTest, ArtistListsPageByFifteen) {
    // Building the controller starts its load; no separate call is made before the wait.
    ArtistsListController actors(QStringLiteral("actor"), appArtists());
    ASSERT_TRUE(waitUntil([&] { return !actors.loading(); }));
    // Sixteen is the smallest list that needs a second page of fifteen; two pages in total also
    // means no more than thirty.
    ASSERT_GE(actors.items().size(), 16);
    EXPECT_EQ(actors.totalPages(), 2);
    EXPECT_EQ(actors.pageItems().size(), 15);
    actors.nextPage();
    // The last page holds the remainder: 18 artists would leave 3 here.
    EXPECT_EQ(actors.pageItems().size(), actors.items().size() - 15);
    const auto before = service.requestsTo("/api/v2/api_artists.php").size();
    actors.setSort(actors.sort());  // the current label: nothing
    EXPECT_EQ(service.requestsTo("/api/v2/api_artists.php").size(), before);
    actors.setSort(QStringLiteral("الفبا (A-Z)"));
    // Read before the wait: a new sort goes back from page 2 to page 1 at once, not when its
    // answer arrives.
    EXPECT_EQ(actors.page(), 1);
    ASSERT_TRUE(waitUntil([&] { return !actors.loading(); }));
    // The label is Persian but the request carries its wire name; back() is the newest request,
    // the one the sort sent.
    EXPECT_EQ(service.requestsTo("/api/v2/api_artists.php").back().queryValue("sort"), "alphabetical");
    EXPECT_EQ(ArtistsListController::sortWireName(QStringLiteral("پر کار ترین ها")), "most_works");

    // A success whose data is null counts as an empty list, not as an error.
    service.overrideRoute("/api/v2/api_artists.php", RouteOverride{200, R"({"status":"success","data":null})"});
    ArtistsListController empty(QStringLiteral("director"), appArtists());
    ASSERT_TRUE(waitUntil([&] { return !empty.loading(); }));
    EXPECT_FALSE(empty.error());
    EXPECT_TRUE(empty.items().isEmpty());
    // An empty list still has one page, so a page number of 1 stays valid.
    EXPECT_EQ(empty.totalPages(), 1);
    service.overrideRoute("/api/v2/api_artists.php", RouteOverride{500, "{}"});
    ArtistsListController failed(QStringLiteral("director"), appArtists());
    ASSERT_TRUE(waitUntil([&] { return !failed.loading(); }));
    EXPECT_TRUE(failed.error());
}

// Covers a works type changed while the first load is still unanswered: the older answer must not
// overwrite the newer one.
TEST_F(PeopleAndRankingTest, OnlyTheLatestArtistLoadApplies) {
    service.overrideRoute(
        "/api/v2/api_artist_details.php",
        RouteOverride{200, R"({"status":"success","data":[{"id":1,"title":"old"}]})", "application/json", 400});
    ArtistController a(PersonRef{502, QStringLiteral("سارا کیانی"), {}, {}}, appArtists(), appAccount());
    // Both requests of the first load must have reached the service before the override goes, or
    // they could be answered with the ordinary data instead of "old".
    ASSERT_TRUE(waitUntil([&] { return service.requestsTo("/api/v2/api_artist_details.php").size() >= 2; }));
    pumpEvents(50);
    service.clearOverrides();
    a.setWorksType(QStringLiteral("فیلم ها"));
    ASSERT_TRUE(waitUntil([&] { return !a.loading(); }));
    // Keeps the loop turning after the new load has ended, so that a late answer to the first one
    // has its chance to arrive and do damage.
    pumpEvents(600);
    ASSERT_FALSE(a.works().isEmpty());
    EXPECT_NE(a.works()[0].title, "old");
    EXPECT_EQ(service.requestsTo("/api/v2/api_artist_details.php").back().queryValue("type"), "movie");
}

TEST_F(PeopleAndRankingTest, BiographyAndLike) {
    ArtistsApi api(client.get());
    const QString at250 = await(api.fetchArtistBiography(501));
    // This biography sits exactly on the limit: 250 characters need no "read more", while one
    // more, 251, does.
    EXPECT_EQ(at250.size(), 250);
    EXPECT_FALSE(biographyNeedsReadMore(at250));
    EXPECT_TRUE(biographyNeedsReadMore(at250 + QStringLiteral("ی")));
    EXPECT_GT(await(api.fetchArtistBiography(502)).size(), 250);
    EXPECT_EQ(await(api.fetchArtistBiography(503)), "");
    EXPECT_EQ(await(api.fetchArtistBiography(999)), "");  // an error answer

    ArtistController a(PersonRef{502, {}, {}, {}}, appArtists(), appAccount());
    ASSERT_TRUE(waitUntil([&] { return !a.loading() && !a.biography().isEmpty(); }));
    // Without a session the toggle resolves to false and leaves the count alone.
    EXPECT_FALSE(await(a.toggleArtistLike()));
    EXPECT_EQ(a.likeCount(), 0);
    loginWith("token-a");
    EXPECT_TRUE(await(a.toggleArtistLike()));
    EXPECT_TRUE(a.liked());
    EXPECT_EQ(a.likeCount(), 1);
    // The result says whether the toggle was accepted, not the new state: it is true here although
    // the like has just been taken back.
    EXPECT_TRUE(await(a.toggleArtistLike()));
    EXPECT_FALSE(a.liked());
    EXPECT_EQ(a.likeCount(), 0);
    // The like is never sent: the service keeps none.
    for (const auto& r : service.requests()) EXPECT_EQ(r.method, "GET") << r.path;
}

// An empty chart must not be kept, or it would go on hiding the real one. The steps build on each
// other: an empty answer, a full one, then a load answered from the cache.
TEST_F(PeopleAndRankingTest, BoxOfficeCachedOnlyWhenItHasRows) {
    MediaApi api(client.get());
    // A cache and service of the test's own, so the request counts below don't depend on what the
    // application's shared cache holds.
    BoxOfficeCache cache;
    MediaService media(&api, &cache);
    service.overrideRoute("/api/v2/api_boxoffice.php", RouteOverride{200, R"({"status":"success","data":[]})"});
    {
        BoxOfficeController c(&media);
        ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
        EXPECT_TRUE(c.items().isEmpty());
    }
    service.clearOverrides();
    {
        BoxOfficeController c(&media);  // asks again
        ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
        EXPECT_EQ(c.items().size(), 10);
        EXPECT_EQ(c.items()[3].rank, 4);
        EXPECT_EQ(c.items()[0].rating, "7.8");
    }
    // One request for the empty answer and one for the full one; had the empty chart been cached,
    // the count would be 1.
    EXPECT_EQ(service.requestsTo("/api/v2/api_boxoffice.php").size(), 2u);
    BoxOfficeController again(&media);  // from the cache at once
    ASSERT_TRUE(waitUntil([&] { return !again.loading(); }));
    EXPECT_EQ(service.requestsTo("/api/v2/api_boxoffice.php").size(), 2u);
    service.overrideRoute("/api/v2/api_boxoffice.php", RouteOverride{200, R"({"status":"error"})"});
    // The first cache now holds rows and would answer without a request, so the error can be seen
    // only through a new one.
    BoxOfficeCache fresh;
    MediaService other(&api, &fresh);
    EXPECT_EQ(failureOf<ApiException>(other.fetchBoxOffice())->message(), "Box office request failed");
}

TEST_F(PeopleAndRankingTest, Top250PagesAndErrors) {
    Top250Controller c(MediaType::movie, appMedia());
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    // At least 21 titles make three pages of ten, the last of them possibly partial.
    ASSERT_GE(c.items().size(), 21);
    EXPECT_EQ(service.requestsTo("/api/v2/api_top250.php").back().queryValue("type"), "movie");
    // Adding 9 before dividing rounds up: 21 titles give 30 / 10 = 3 pages, 20 give 29 / 10 = 2.
    EXPECT_EQ(c.totalPages(), int((c.items().size() + 9) / 10));
    c.setPage(c.totalPages());
    // What is left after the full pages: 21 titles on 3 pages leave 21 - 20 = 1.
    EXPECT_EQ(c.pageItems().size(), c.items().size() - 10 * (c.totalPages() - 1));
    c.setPage(0);
    c.setPage(c.totalPages() + 1);
    // Pages count from 1, so 0 and one past the end are both out of range; after the two calls the
    // last page is still the current one.
    EXPECT_EQ(c.page(), c.totalPages());
    const ContentRef ref = c.items()[0].toContentRef();
    EXPECT_EQ(ref.contentId(), c.items()[0].id);
    EXPECT_EQ(ref.persianTitle(), c.items()[0].title);

    MediaApi api(client.get());
    // An empty body fails with its own message even though the HTTP status is 200.
    service.overrideRoute("/api/v2/api_top250.php", RouteOverride{200, ""});
    EXPECT_EQ(failureOf<ApiException>(api.fetchTop250(MediaType::series))->message(), "Empty response");
    service.overrideRoute("/api/v2/api_top250.php", RouteOverride{200, R"({"status":"no"})"});
    EXPECT_EQ(failureOf<ApiException>(api.fetchTop250(MediaType::series))->message(), "Top 250 request failed");
    // Null data is a failure here, unlike in the artist lists, where it means an empty list.
    service.overrideRoute("/api/v2/api_top250.php", RouteOverride{200, R"({"status":"success","data":null})"});
    EXPECT_TRUE(failed(api.fetchTop250(MediaType::series)));
}

TEST_F(PeopleAndRankingTest, MyCommentsStatusesAndPages) {
    {
        MyCommentsController none(appProfile(), appAccount());
        ASSERT_TRUE(waitUntil([&] { return !none.loading(); }));
        EXPECT_TRUE(none.error());  // no session: the error text, not the empty one
        // An index of -1 means the service saw no such request: without a session the controller
        // fails before asking.
        EXPECT_EQ(requestIndex("/api/v2/api_my_comments.php"), -1);
    }
    loginWith("token-my");
    // Posted before the controller is built, so the new comment is already in the list it loads,
    // first and pending.
    settle(AppServices::instance().mediaService->postComment(1002, false, std::nullopt, "نظر تازه"));
    MyCommentsController c(appProfile(), appAccount());
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    ASSERT_FALSE(c.error());
    const int sent = requestIndex("/api/v2/api_my_comments.php");
    ASSERT_GE(sent, 0);
    // The request carries no paging parameters, so the pages are cut from the one full list.
    EXPECT_TRUE(service.requests()[size_t(sent)].query.empty());
    ASSERT_EQ(c.items().size(), 7);
    EXPECT_EQ(c.totalPages(), 2);
    EXPECT_TRUE(c.items()[0].pending());
    EXPECT_EQ(c.items()[0].myComment, QStringLiteral("نظر تازه"));
    EXPECT_EQ(ContentRef(c.items()[0].movieData).contentId(), 1002);
    EXPECT_FALSE(c.items()[4].pending());  // only "pending" waits: "rejected" counts as approved
    // A comment without title data holds an empty object rather than null.
    EXPECT_TRUE(c.items()[5].movieData.is_object());
    EXPECT_TRUE(c.items()[5].movieData.empty());
    // Pages out of range are moved to the nearest valid one: 9 becomes 2 and -3 becomes 1.
    c.setPage(9);
    EXPECT_EQ(c.page(), 2);
    c.setPage(-3);
    EXPECT_EQ(c.page(), 1);
    EXPECT_FALSE(MyCommentItem::fromJson(json{{"status", ""}}).pending());
    EXPECT_TRUE(MyCommentItem::fromJson(json{{"status", "pending"}}).pending());
}

TEST_F(PeopleAndRankingTest, MyCommentsRequestFailures) {
    loginWith("token-my");
    account::ProfileService& profile = *AppServices::instance().profileService;
    // A success without a data field reads as no comments.
    service.overrideRoute("/api/v2/api_my_comments.php", RouteOverride{200, R"({"status":"success"})"});
    EXPECT_TRUE(await(profile.fetchMyComments()).isEmpty());
    // The status decides, not the data: an error fails even with a well-formed list beside it.
    service.overrideRoute("/api/v2/api_my_comments.php", RouteOverride{200, R"({"status":"error","data":[]})"});
    EXPECT_EQ(failureOf<ApiException>(profile.fetchMyComments())->message(),
              "Request to /api/v2/api_my_comments.php failed");
    // One entry that is not an object fails the whole list instead of being skipped.
    service.overrideRoute("/api/v2/api_my_comments.php", RouteOverride{200, R"({"status":"success","data":[1]})"});
    EXPECT_TRUE(failed(profile.fetchMyComments()));
    // The bad answer is still in place, so the controller meets the same failure and shows it as
    // its error state.
    MyCommentsController c(appProfile(), appAccount());
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    EXPECT_TRUE(c.error());
}

}  // namespace
