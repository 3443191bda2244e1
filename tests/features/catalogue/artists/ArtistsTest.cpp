/*
 * Checks the artist list and artist page controllers against the local service, which records
 * requests and can be told to answer differently or late. The tests build controllers directly,
 * without a window, and wait on their loading state before reading results. Between them they
 * cover paging, sorting, empty and failed answers, answers overtaken by a newer load, and the
 * biography and like state.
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
#include "support/WaitsForAnswers.h"

#include "core/TextUtils.h"
#include "features/catalogue/media/MediaApi.h"

#include <gtest/gtest.h>

using namespace catalogue;

using nlohmann::json;

namespace {

class ArtistsTest : public CatalogueTest {};

TEST_F(ArtistsTest, ArtistListsPageByFifteen) {
    ArtistsListController actors(QStringLiteral("actor"), appArtists());
    ASSERT_TRUE(waitUntil([&] { return !actors.loading(); }));
    // Sixteen is the least that gives a second page at fifteen a page.
    ASSERT_GE(actors.items().size(), 16);
    EXPECT_EQ(actors.totalPages(), 2);
    EXPECT_EQ(actors.pageItems().size(), 15);
    actors.nextPage();
    // The second page holds the remainder: with 20 items it would show 5.
    EXPECT_EQ(actors.pageItems().size(), actors.items().size() - 15);
    const auto before = service.requestsTo("/api/v2/api_artists.php").size();
    actors.setSort(actors.sort());  // the current label: nothing
    EXPECT_EQ(service.requestsTo("/api/v2/api_artists.php").size(), before);
    actors.setSort(QStringLiteral("الفبا (A-Z)"));
    // Checked before the new answer is awaited: changing the sort leaves page 2 for page 1 at
    // once.
    EXPECT_EQ(actors.page(), 1);
    ASSERT_TRUE(waitUntil([&] { return !actors.loading(); }));
    EXPECT_EQ(service.requestsTo("/api/v2/api_artists.php").back().queryValue("sort"), "alphabetical");
    EXPECT_EQ(ArtistsListController::sortWireName(QStringLiteral("پر کار ترین ها")), "most_works");

    // A successful answer with null data counts as an empty list, not an error, and the page count
    // stays at 1 rather than 0.
    service.overrideRoute("/api/v2/api_artists.php", RouteOverride{200, R"({"status":"success","data":null})"});
    ArtistsListController empty(QStringLiteral("director"), appArtists());
    ASSERT_TRUE(waitUntil([&] { return !empty.loading(); }));
    EXPECT_FALSE(empty.error());
    EXPECT_TRUE(empty.items().isEmpty());
    EXPECT_EQ(empty.totalPages(), 1);
    service.overrideRoute("/api/v2/api_artists.php", RouteOverride{500, "{}"});
    ArtistsListController failed(QStringLiteral("director"), appArtists());
    ASSERT_TRUE(waitUntil([&] { return !failed.loading(); }));
    EXPECT_TRUE(failed.error());
}

TEST_F(ArtistsTest, OnlyTheLatestArtistLoadApplies) {
    service.overrideRoute("/api/v2/api_artist_details.php",
                          RouteOverride{200, R"({"status":"success","data":[{"id":1,"title":"old"}]})"});
    // Construction sends at least two requests to this one path, so the hold picks between them by
    // `bio_only`.
    auto firstWorks = service.holdRoute("/api/v2/api_artist_details.php", {{"bio_only", ""}});
    ArtistController a(PersonRef{502, QStringLiteral("سارا کیانی"), {}, {}}, appArtists(), appAccount());
    ASSERT_TRUE(waitUntil([&] { return service.requestsTo("/api/v2/api_artist_details.php").size() >= 2; }, 10000));
    ASSERT_TRUE(waitUntil([&] { return firstWorks->held(); }, 10000));
    // Cleared once the first load's request is held and before the second starts, so the new load
    // gets the ordinary works and not the "old" one.
    service.clearOverrides();
    a.setWorksType(QStringLiteral("فیلم ها"));
    ASSERT_TRUE(waitUntil([&] { return !a.loading(); }, 10000));
    ASSERT_FALSE(a.works().isEmpty());
    EXPECT_NE(a.works()[0].title, "old");
    firstWorks->release();
    ASSERT_TRUE(waitForAnswersHandled());  // the held first answer arrives and is dropped
    // The same check as before the release. It means something because the late answer has been
    // handled by now; without that wait it could pass simply by running too early.
    ASSERT_FALSE(a.works().isEmpty());
    EXPECT_NE(a.works()[0].title, "old");
    EXPECT_EQ(service.requestsTo("/api/v2/api_artist_details.php").back().queryValue("type"), "movie");
}

TEST_F(ArtistsTest, BiographyAndLike) {
    ArtistsApi api(client.get());
    const QString at250 = await(api.fetchArtistBiography(501));
    EXPECT_EQ(at250.size(), 250);
    // The limit is inclusive: 250 characters fit without a "read more", and one more, 251, needs
    // it.
    EXPECT_FALSE(biographyNeedsReadMore(at250));
    EXPECT_TRUE(biographyNeedsReadMore(at250 + QStringLiteral("ی")));
    EXPECT_GT(await(api.fetchArtistBiography(502)).size(), 250);
    EXPECT_EQ(await(api.fetchArtistBiography(503)), "");
    EXPECT_EQ(await(api.fetchArtistBiography(999)), "");  // an error answer

    ArtistController a(PersonRef{502, {}, {}, {}}, appArtists(), appAccount());
    // The biography is awaited as well as the loading flag, so the checks below start with both
    // parts of the page in.
    ASSERT_TRUE(waitUntil([&] { return !a.loading() && !a.biography().isEmpty(); }));
    // Without a login the toggle answers false and the count stays at 0.
    EXPECT_FALSE(await(a.toggleArtistLike()));
    EXPECT_EQ(a.likeCount(), 0);
    loginWith("token-a");
    // The result says whether the toggle was accepted, not whether the artist is now liked: the
    // second call also gives true while `liked()` turns false and the count goes from 1 back to 0.
    EXPECT_TRUE(await(a.toggleArtistLike()));
    EXPECT_TRUE(a.liked());
    EXPECT_EQ(a.likeCount(), 1);
    EXPECT_TRUE(await(a.toggleArtistLike()));
    EXPECT_FALSE(a.liked());
    EXPECT_EQ(a.likeCount(), 0);
    // The like is never sent: the service keeps none.
    for (const auto& r : service.requests()) EXPECT_EQ(r.method, "GET") << r.path;
}

}  // namespace
