/*
 * Checks the signed-in user's comment list at two levels: the controller that loads and pages it,
 * and the parser that reads a row's status. The tests run against the fixture's test service,
 * which records requests and can be given canned answers. The controller starts loading when it is
 * constructed, so session, posted comments and route overrides have to be in place before it is
 * created.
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

class MyCommentsTest : public CatalogueTest {};

TEST_F(MyCommentsTest, MyCommentsStatusesAndPages) {
    {
        // Without a session the controller ends in its error state and sends nothing; requestIndex
        // gives -1 for a path that was not requested.
        MyCommentsController none(appProfile(), appAccount());
        ASSERT_TRUE(waitUntil([&] { return !none.loading(); }));
        EXPECT_TRUE(none.error());  // no session: the error text, not the empty one
        EXPECT_EQ(requestIndex("/api/v2/api_my_comments.php"), -1);
    }
    loginWith("token-my");
    settle(AppServices::instance().mediaService->postComment(1002, false, std::nullopt, "نظر تازه"));
    MyCommentsController c(appProfile(), appAccount());
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    ASSERT_FALSE(c.error());
    // The index is checked before use because -1 cast to size_t would read far outside the request
    // list.
    const int sent = requestIndex("/api/v2/api_my_comments.php");
    ASSERT_GE(sent, 0);
    EXPECT_TRUE(service.requests()[size_t(sent)].query.empty());
    ASSERT_EQ(c.items().size(), 7);
    EXPECT_EQ(c.totalPages(), 2);
    // The comment just posted comes first and still waits for approval.
    EXPECT_TRUE(c.items()[0].pending());
    EXPECT_EQ(c.items()[0].myComment, QStringLiteral("نظر تازه"));
    EXPECT_EQ(ContentRef(c.items()[0].movieData).contentId(), 1002);
    EXPECT_EQ(c.items()[4].review(), MyCommentReview::rejected);
    // A row without title data holds an empty object, not null.
    EXPECT_TRUE(c.items()[5].movieData.is_object());
    EXPECT_TRUE(c.items()[5].movieData.empty());
    // Out-of-range pages are clamped: with two pages, 9 becomes 2 and -3 becomes 1.
    c.setPage(9);
    EXPECT_EQ(c.page(), 2);
    c.setPage(-3);
    EXPECT_EQ(c.page(), 1);
    // Status matching is exact and case-sensitive: "Approved" is unknown, and so are the number 1
    // and null, which must not throw.
    for (const auto& [status, review] :
         std::vector<std::pair<json, MyCommentReview>>{{"approved", MyCommentReview::approved},
                                                       {"pending", MyCommentReview::pending},
                                                       {"rejected", MyCommentReview::rejected},
                                                       {"", MyCommentReview::unknown},
                                                       {"Approved", MyCommentReview::unknown},
                                                       {1, MyCommentReview::unknown},
                                                       {nullptr, MyCommentReview::unknown}}) {
        SCOPED_TRACE(status.dump());
        EXPECT_EQ(MyCommentItem::fromJson(json{{"status", status}}).review(), review);
    }
    EXPECT_TRUE(MyCommentItem::fromJson(json{{"status", "pending"}}).pending());
}

TEST_F(MyCommentsTest, MyCommentsRequestFailures) {
    loginWith("token-my");
    account::ProfileService& profile = *AppServices::instance().profileService;
    // A success without data counts as an empty list here.
    service.overrideRoute("/api/v2/api_my_comments.php", RouteOverride{200, R"({"status":"success"})"});
    EXPECT_TRUE(await(profile.fetchMyComments()).isEmpty());
    service.overrideRoute("/api/v2/api_my_comments.php", RouteOverride{200, R"({"status":"error","data":[]})"});
    EXPECT_EQ(failureOf<ApiException>(profile.fetchMyComments())->message(),
              "Request to /api/v2/api_my_comments.php failed");
    // One element that is not an object fails the whole call instead of being skipped.
    service.overrideRoute("/api/v2/api_my_comments.php", RouteOverride{200, R"({"status":"success","data":[1]})"});
    EXPECT_TRUE(failed(profile.fetchMyComments()));
    // The last override is still in force, so the controller meets the same failure.
    MyCommentsController c(appProfile(), appAccount());
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    EXPECT_TRUE(c.error());
}

}  // namespace
