#include "core/HttpClient.h"
#include "core/WatchlistRepository.h"
#include "FakeService.h"
#include "features/catalogue/ranking/RankingModels.h"
#include "support/SettledWindow.h"
#include "support/WaitsForAnswers.h"
#include "support/WholeClientFixture.h"
#include "ui/components/LoadingViews.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>

namespace {

constexpr int kSlow = 15000;

// A list screen opened while the route its list comes from fails.
struct FailingList {
    const char* name;
    QString route;
    PageArgs args;
    std::vector<std::string> failingPaths;
};

PageArgs textArgs(const QString& text, nlohmann::json data = nlohmann::json::object()) {
    PageArgs a;
    a.text = text;
    a.data = std::move(data);
    return a;
}

// A text that tells the user the list is empty ("... یافت نشد", "هنوز ...",
// "... خالی است", "0 نتیجه"), which a failed load must never show.
bool saysEmpty(const QString& text) {
    if (text.contains(QStringLiteral("دریافت"))) return false;  // "not received" is a failure text
    for (const QString& mark :
         {QStringLiteral("یافت نشد"), QStringLiteral("هنوز"), QStringLiteral("خالی است"), QStringLiteral("وجود ندارد")})
        if (text.contains(mark)) return true;
    return text.startsWith(QStringLiteral("0 نتیجه"));
}

QAbstractButton* shownRetry(QWidget* page) {
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(page) &&
            (b->text() == QStringLiteral("تلاش مجدد") || b->text() == QStringLiteral("تلاش دوباره")))
            return b;
    return nullptr;
}

bool stillLoading(QWidget* page) {
    for (PageLoadingIndicator* p : page->findChildren<PageLoadingIndicator*>())
        if (p->isVisibleTo(page)) return true;
    return false;
}

class FailedListsTest : public WholeClientTest {
protected:
    void SetUp() override {
        WholeClientTest::SetUp();
        openClient(0.05);
        ASSERT_TRUE(waitForQuietWindow(window.get()));
    }
    // `listedType`: the media type of the filtered listing, whose answers are
    // kept for five minutes: each run of the table lists another.
    void checkEveryList(const RouteOverride& failure, const QString& listedType);
    size_t requestsTo(const std::vector<std::string>& paths) const {
        size_t n = 0;
        for (const std::string& p : paths) n += service.requestsTo(p).size();
        return n;
    }
};

// Opens every list screen while its route fails as `failure` says; each must
// say it could not load (never its empty text) and load once retried.
void FailedListsTest::checkEveryList(const RouteOverride& failure, const QString& listedType) {
    const nlohmann::json genre = {{"title", "اکشن"}, {"type", "movie"}, {"genre", "اکشن"}};
    const FailingList cases[] = {
        {"watchlist", routes::watchlist, {}, {"/api/v2/api_watchlist_get.php"}},
        {"own playlists", routes::playlists, {}, {"/api/v2/api_playlists.php"}},
        {"followed playlists", routes::followingList, {}, {"/api/v2/api_user_playlists_feed.php"}},
        {"tickets", routes::allTickets, {}, {"/api/v2/api_tickets.php"}},
        {"movie requests", routes::myRequests, {}, {"/api/v2/api_movie_requests.php"}},
        {"news", routes::news, {}, {"/api/v2/api_news.php"}},
        {"box office", routes::boxOffice, {}, {"/api/v2/api_boxoffice.php"}},
        {"top 250", routes::ranked, textArgs(QStringLiteral("movie")), {"/api/v2/api_top250.php"}},
        {"actors", routes::actors, {}, {"/api/v2/api_artists.php"}},
        {"directors", routes::directors, {}, {"/api/v2/api_artists.php"}},
        {"genre listing", routes::genreListing, textArgs({}, genre), {"/api/v2/api_filter.php"}},
        {"filtered listing", routes::filteredListing, textArgs(listedType), {"/api/v2/api_filter.php"}},
        {"search results", routes::searchResults, textArgs(QStringLiteral("matrix")), {"/api/v2/api_search.php"}},
        {"profile's watchlist and tickets",
         routes::profile,
         {},
         {"/api/v2/api_watchlist_get.php", "/api/v2/api_tickets.php"}},
    };
    // The box office is kept for the run once loaded.
    AppServices::instance().boxOfficeCache->clear();
    HttpClient& http = *AppServices::instance().httpClient;
    const HttpClientOptions usual = http.options();
    HttpClientOptions failing = usual;
    failing.totalTimeoutMs = 1500;  // a trickle keeps the receive time-out from firing
    NavigationService& navigation = *AppServices::instance().navigationService;
    for (const FailingList& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& path : c.failingPaths) service.overrideRoute(path, failure);
        http.setOptions(failing);
        // The watchlist is cached once loaded: each case asks the service again.
        AppServices::instance().watchlistRepository->invalidateWatchlist();
        const size_t before = requestsTo(c.failingPaths);
        // The profile is a root tab, kept once built.
        const bool rootTab = c.route == routes::profile;
        QWidget* page = rootTab ? window.get() : createPage(c.route, c.args);
        ASSERT_NE(page, nullptr);
        if (rootTab) {
            // A new session builds the tab anew, which loads its rail and card again.
            loginWith(sample::kVipToken);
            navigation.switchRootTab(4);
        } else
            navigation.pushPage(page);
        ASSERT_TRUE(waitUntil([&] { return requestsTo(c.failingPaths) >= before + c.failingPaths.size(); }, kSlow))
            << service.requestsTo(c.failingPaths.front()).size() << " "
            << service.requestsTo(c.failingPaths.back()).size() << " before " << before;
        waitUntil([&] { return !stillLoading(page) && shownRetry(page); }, kSlow);
        EXPECT_TRUE(waitForQuietWindow(window.get()));
        for (QLabel* label : page->findChildren<QLabel*>())
            if (label->isVisibleTo(page)) {
                EXPECT_FALSE(saysEmpty(label->text())) << label->text().toStdString();
            }
        QAbstractButton* retry = shownRetry(page);
        EXPECT_TRUE(retry);
        if (retry) {
            // Once the service answers again, the retry loads the list.
            for (const std::string& path : c.failingPaths) service.clearOverride(path);
            // The retry's answer gets the usual deadline: a slow machine may take longer than the short one.
            http.setOptions(usual);
            const size_t failedRequests = requestsTo(c.failingPaths);
            // Each list of the page that failed has its own retry; a few taps at most, so that a retry failing
            // again ends the test instead of tapping on.
            for (int tap = 0; tap < 4; ++tap) {
                QAbstractButton* shown = shownRetry(page);
                if (!shown) break;
                shown->click();
                EXPECT_TRUE(waitForQuietWindow(window.get()));
            }
            EXPECT_TRUE(waitUntil([&] { return requestsTo(c.failingPaths) > failedRequests; }, kSlow));
            EXPECT_TRUE(waitUntil([&] { return !shownRetry(page) && !stillLoading(page); }, kSlow));
        }
        for (const std::string& path : c.failingPaths) service.clearOverride(path);
        if (rootTab)
            navigation.switchRootTab(2);
        else
            navigation.popPage();
        EXPECT_TRUE(waitForQuietWindow(window.get()));
    }
}

// Caches (the box office, the watchlist) keep what a retry loaded: each way
// of failing starts a client of its own.
TEST_F(FailedListsTest, ListsWhoseRouteAnswersAnErrorStatusSaySoAndRetry) {
    checkEveryList(RouteOverride{500, R"({"status":"error","message":"x"})"}, QStringLiteral("movie"));
}

TEST_F(FailedListsTest, ListsWhoseAnswerIsFarTooLargeSaySoAndRetry) {
    checkEveryList(RouteOverride{200, R"({"status":"success","data":[")" + std::string(10 << 20, 'x') + "\"]}"},
                   QStringLiteral("series"));
}

TEST_F(FailedListsTest, ListsWhoseAnswerNeverEndsSaySoAndRetry) {
    RouteOverride endless{200, std::nullopt};
    endless.trickleEveryMs = 50;
    checkEveryList(endless, QStringLiteral("anime"));
}

}  // namespace
