/*
 * Checks the box-office and top-250 rankings from the request to the rows and pages their
 * controllers hold. The box-office half follows one cache through an empty answer, a full one and
 * a repeated load, telling by the number of recorded requests where the rows came from. The
 * top-250 half pages through a loaded list and then calls the API directly with broken answers.
 * Controllers load as soon as they are built, so the overrides come first.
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

class RankingTest : public CatalogueTest {};

TEST_F(RankingTest, BoxOfficeCachedOnlyWhenItHasRows) {
    MediaApi api(client.get());
    BoxOfficeCache cache;
    // The service works through pointers to the two objects above, so they are declared first and
    // outlive it.
    MediaService media(&api, &cache);
    service.overrideRoute("/api/v2/api_boxoffice.php", RouteOverride{200, R"({"status":"success","data":[]})"});
    {
        BoxOfficeController c(&media);
        ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
        EXPECT_TRUE(c.items().isEmpty());
    }
    // Without this the next controller would get the empty chart again and the cache would never
    // be filled.
    service.clearOverrides();
    {
        BoxOfficeController c(&media);  // asks again
        ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
        EXPECT_EQ(c.items().size(), 10);
        EXPECT_EQ(c.items()[3].rank, 4);
        EXPECT_EQ(c.items()[0].rating, "7.8");
    }
    // The second request proves that the empty chart was not cached.
    EXPECT_EQ(service.requestsTo("/api/v2/api_boxoffice.php").size(), 2u);
    BoxOfficeController again(&media);  // from the cache at once
    ASSERT_TRUE(waitUntil([&] { return !again.loading(); }));
    EXPECT_EQ(service.requestsTo("/api/v2/api_boxoffice.php").size(), 2u);
    service.overrideRoute("/api/v2/api_boxoffice.php", RouteOverride{200, R"({"status":"error"})"});
    // A load through the filled cache would send no request and never meet the error.
    BoxOfficeCache fresh;
    MediaService other(&api, &fresh);
    EXPECT_EQ(failureOf<ApiException>(other.fetchBoxOffice())->message(), "Box office request failed");
}

TEST_F(RankingTest, Top250PagesAndErrors) {
    Top250Controller c(MediaType::movie, appMedia());
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    ASSERT_GE(c.items().size(), 21);
    EXPECT_EQ(service.requestsTo("/api/v2/api_top250.php").back().queryValue("type"), "movie");
    // Integer division rounded up: 25 titles give 34 / 10 = 3 pages.
    EXPECT_EQ(c.totalPages(), int((c.items().size() + 9) / 10));
    c.setPage(c.totalPages());
    // With 25 titles the third page holds 25 - 20 = 5.
    EXPECT_EQ(c.pageItems().size(), c.items().size() - 10 * (c.totalPages() - 1));
    c.setPage(0);
    c.setPage(c.totalPages() + 1);
    EXPECT_EQ(c.page(), c.totalPages());
    const ContentRef ref = c.items()[0].toContentRef();
    EXPECT_EQ(ref.contentId(), c.items()[0].id);
    EXPECT_EQ(ref.persianTitle(), c.items()[0].title);

    MediaApi api(client.get());
    service.overrideRoute("/api/v2/api_top250.php", RouteOverride{200, ""});
    EXPECT_EQ(failureOf<ApiException>(api.fetchTop250(MediaType::series))->message(), "Empty response");
    // The body parses, but any status other than success is refused; "no" stands for such a
    // status.
    service.overrideRoute("/api/v2/api_top250.php", RouteOverride{200, R"({"status":"no"})"});
    EXPECT_EQ(failureOf<ApiException>(api.fetchTop250(MediaType::series))->message(), "Top 250 request failed");
    service.overrideRoute("/api/v2/api_top250.php", RouteOverride{200, R"({"status":"success","data":null})"});
    EXPECT_TRUE(failed(api.fetchTop250(MediaType::series)));
}

}  // namespace
