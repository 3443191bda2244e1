/*
 * Runs the title page's controllers without any widgets, against the test service, and checks
 * loading, error and account state along with the requests sent. A test builds a controller from
 * an id and a placeholder card, starts a load and waits for `loading()` to fall before it reads
 * the results. The session set by `loginWith` decides which account type a load finds, and the
 * controller keeps that type between loads. The last test needs no service: it checks the fact
 * rows and headings built from a title's JSON.
 */
#include "features/catalogue/detail/TitleDetailController.h"
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/detail/DetailHeaderState.h"
#include "features/catalogue/info/SimilarTitlesController.h"
#include "features/catalogue/info/TitleFacts.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

using namespace catalogue;

using nlohmann::json;

namespace {

class TitleDetailControllerTest : public CatalogueTest {
protected:
    // The title "card" is not the one the service holds, so a test can tell from the title whether
    // it sees this placeholder or the loaded detail.
    ContentRef card(qint64 id) { return ContentRef(json{{"id", id}, {"title", "card"}}); }
};

TEST_F(TitleDetailControllerTest, ProfileFirstThenDetail) {
    loginWith("vip-token");
    TitleDetailController c(1001, card(1001), appMedia(), appAccount());
    // True from construction, before any load is started, and the account counts as free until a
    // profile says otherwise.
    EXPECT_TRUE(c.loading());
    EXPECT_TRUE(c.isFreeAccount());
    c.loadTitleDetail();
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    EXPECT_FALSE(c.error());
    EXPECT_EQ(c.accountType(), "vip");
    EXPECT_FALSE(c.isFreeAccount());
    EXPECT_EQ(c.content().englishTitle(), "The Last Harbor");
    const int profile = requestIndex("/api/v2/api_user_profile.php");
    const int detail = requestIndex("/api/v2/api_detail.php");
    // A negative index would satisfy the comparison below although no profile request had been
    // sent, so this one comes first.
    ASSERT_GE(profile, 0);
    EXPECT_LT(profile, detail);
}

TEST_F(TitleDetailControllerTest, FreeAccountsAndVisitorsAndAFailedProfile) {
    {
        // No session: no profile request, the account stays "free".
        TitleDetailController c(1001, card(1001), appMedia(), appAccount());
        c.loadTitleDetail();
        ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
        EXPECT_TRUE(c.isFreeAccount());
        EXPECT_TRUE(service.requestsTo("/api/v2/api_user_profile.php").empty());
    }
    // The session stays for the rest of the test, which is why the visitor's case has to come
    // before it.
    loginWith("free-token");
    {
        TitleDetailController c(1001, card(1001), appMedia(), appAccount());
        c.loadTitleDetail();
        ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
        EXPECT_EQ(c.accountType(), "free");
    }
    loginWith("vip-token");
    // One controller for both loads that follow: the account type to be kept lives in it, and a
    // new one would start as free again.
    TitleDetailController c(1001, card(1001), appMedia(), appAccount());
    c.loadTitleDetail();
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    ASSERT_FALSE(c.isFreeAccount());
    // A later load whose profile request fails keeps the last known account type.
    service.overrideRoute("/api/v2/api_user_profile.php", RouteOverride{500, "{}"});
    c.loadTitleDetail();
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    EXPECT_FALSE(c.isFreeAccount());
    // A failed profile is only logged; the page's error state depends on the detail request, which
    // succeeds here.
    EXPECT_FALSE(c.error());
    EXPECT_TRUE(logLines.filter("Error fetching profile: ").size() == 1);
}

TEST_F(TitleDetailControllerTest, UnknownIdShowsTheErrorAndRetrySendsBothAgain) {
    loginWith("vip-token");
    TitleDetailController c(999999, card(999999), appMedia(), appAccount());
    c.loadTitleDetail();
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    EXPECT_TRUE(c.error());
    EXPECT_EQ(c.content().englishTitle(), "card");  // the card stays
    EXPECT_EQ(logLines.filter("Error fetching details: ").size(), 1);
    // Forgets the first load's requests, so the counts of 1 below belong to the retry alone.
    service.clearRequests();
    c.loadTitleDetail();
    // Checked before the event loop runs again: the call itself raises `loading` and clears the
    // old error.
    EXPECT_TRUE(c.loading());
    EXPECT_FALSE(c.error());
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    EXPECT_EQ(service.requestsTo("/api/v2/api_user_profile.php").size(), 1u);
    EXPECT_EQ(service.requestsTo("/api/v2/api_detail.php").size(), 1u);
}

TEST_F(TitleDetailControllerTest, TabsAndSimilarTitles) {
    TitleDetailController c(1001, card(1001), appMedia(), appAccount());
    QSignalSpy spy(&c, &TitleDetailController::changed);
    c.selectDetailTab(3);
    EXPECT_EQ(c.selectedTab(), 3);
    EXPECT_EQ(spy.count(), 1);

    SimilarTitlesController similar(1001, appMedia());
    similar.loadSimilarTitles();
    ASSERT_TRUE(waitUntil([&] { return !similar.loading(); }));
    EXPECT_FALSE(similar.error());
    EXPECT_FALSE(similar.items().isEmpty());

    // The same controller loads a second time, so there are earlier items that the failure could
    // have wiped.
    service.overrideRoute("/api/v2/api_similar.php", RouteOverride{200, R"({"status":"error"})"});
    similar.loadSimilarTitles();
    ASSERT_TRUE(waitUntil([&] { return !similar.loading(); }));
    EXPECT_TRUE(similar.error());
    EXPECT_FALSE(similar.items().isEmpty());  // the previous items stay
    EXPECT_EQ(logLines.filter("Error fetching similar movies: ").size(), 1);
}

TEST(TitleFactsTest, RowsByType) {
    const ContentRef c(json{{"title_romaji", "Sora"}, {"countries", json::array({"ژاپن", "کره"})}, {"duration", ""}});
    // The rows of the table: six for a movie, the network for a series, the Japanese name for an anime.
    EXPECT_EQ(titleFactRows("movie", c).size(), 6);
    EXPECT_EQ(titleFactRows("series", c).size(), 7);
    EXPECT_EQ(titleFactRows("anime", c).size(), 8);
    // A Japanese name of blanks counts as none and its row is dropped: 8 rows become 7.
    EXPECT_EQ(titleFactRows("anime", ContentRef(json{{"title_romaji", "  "}})).size(), 7);
    const auto rows = titleFactRows("anime", c);
    EXPECT_EQ(rows[0].label, QStringLiteral("اسم ژاپنی"));
    EXPECT_EQ(rows[1].value, QStringLiteral("ژاپن، کره"));
    // An empty duration is shown as "-", just like a missing one.
    EXPECT_EQ(rows[2].value, "-");
    EXPECT_EQ(rows[4].value, "-");  // no release year
    // A movie has no name row, so the year stands at index 3 and not 4. Unlike the duration, a
    // year that is present but empty stays empty; only a missing one becomes "-".
    EXPECT_EQ(titleFactRows("movie", ContentRef(json{{"release_year", ""}}))[3].value, "");
    EXPECT_EQ(factHeadingsFor("anime").actors, QStringLiteral("صداپیشگان"));
    EXPECT_EQ(factHeadingsFor("series").card, QStringLiteral("مشخصات سریال"));
    // An unknown type falls back to the movie's headings.
    EXPECT_EQ(factHeadingsFor("x").card, QStringLiteral("مشخصات فیلم"));
}

}  // namespace
