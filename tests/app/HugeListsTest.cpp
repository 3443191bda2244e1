#include "core/ApiClient.h"
#include "core/WatchlistRepository.h"
#include "FakeService.h"
#include "features/catalogue/ranking/RankingModels.h"
#include "GrownAnswers.h"
#include "support/SettledWindow.h"
#include "support/WaitsForAnswers.h"
#include "support/WholeClientFixture.h"
#include "ui/components/LoadingViews.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QPointer>

namespace {

using json = nlohmann::json;

// Within the answer bound of the API client for the path, so the answer is taken.
size_t answerBudget(const std::string& path) { return size_t(apiAnswerLimit(QString::fromStdString(path)) * 9 / 10); }
constexpr int kItems = 3000;
// What a screen may build, whatever its answer holds: a page of cards, its bars and its pager.
constexpr int kMostWidgets = 1500;

struct HugeList {
    const char* name;
    QString route;
    PageArgs args;
    std::string path;
};

PageArgs hugeListArgs(const QString& text, json data = json::object()) {
    PageArgs a;
    a.text = text;
    a.data = std::move(data);
    return a;
}

// Fills `list` with copies of its first element (each with an id of its own):
// `share` of as many as `budget` bytes hold, at most `kItems`.
void grow(json& list, size_t budget, double share) {
    const json first = list.front();
    const size_t each = first.dump().size() + 1;
    const size_t most = std::min<size_t>(kItems, budget / each);
    const size_t count = std::max<size_t>(1, size_t(double(most) * share));
    list.clear();
    for (size_t i = 0; i < count; ++i) list.push_back(withOwnId(first, i));
}

// The route's own answer with its list grown to thousands of items, and the
// list inside its first item (a playlist's titles) as well; with `share` 1 it
// stays under `budget` bytes, with 0.5 it holds half as many.
std::string grownAnswer(const std::string& answer, double share, size_t budget) {
    json doc = json::parse(answer, nullptr, false);
    if (doc.is_discarded()) return answer;
    json* list = doc.is_object() && doc.contains("data") && doc["data"].is_array() && !doc["data"].empty()
        ? &doc["data"]
        : longestArray(doc);
    if (!list) return answer;
    const size_t room = budget - answer.size();
    if (json* inner = longestArray(list->front())) grow(*inner, room / 4, share);
    grow(*list, room / 2, share);
    return doc.dump();
}

class HugeListsTest : public WholeClientTest {
protected:
    void SetUp() override {
        WholeClientTest::SetUp();
        openClient(0.05);
        ASSERT_TRUE(waitForQuietWindow(window.get()));
    }

    // Opens the page and waits until it has shown its answer (no ring any more).
    QPointer<QWidget> openAndSettle(const HugeList& c) {
        QPointer<QWidget> page = createPage(c.route, c.args);
        if (!page) return page;
        const size_t before = service.requestsTo(c.path).size();
        AppServices::instance().navigationService->pushPage(page);
        waitUntil([&] { return service.requestsTo(c.path).size() > before; }, 10000);
        waitUntil(
            [&] {
                if (!page) return true;
                for (PageLoadingIndicator* p : page->findChildren<PageLoadingIndicator*>())
                    if (p->isVisibleTo(page)) return false;
                return true;
            },
            15000);
        EXPECT_TRUE(waitForQuietWindow(window.get()));
        return page;
    }

    void close(QPointer<QWidget>& page) {
        AppServices::instance().navigationService->popPage();
        waitUntil([&] { return page.isNull() || !page->isVisible(); }, 5000);
        EXPECT_TRUE(waitForSettledWindow(window.get()));
    }
};

// Every list screen, answered with thousands of items, builds about as many
// widgets as it shows: a page of its list and a pager, never one per item, so
// twice the items build no more.
TEST_F(HugeListsTest, AnAnswerWithThousandsOfItemsBuildsOnlyWhatIsShown) {
    const json genre = {{"title", "اکشن"}, {"type", "movie"}, {"genre", "اکشن"}};
    const HugeList cases[] = {
        {"watchlist", routes::watchlist, {}, "/api/v2/api_watchlist_get.php"},
        {"own playlists", routes::playlists, {}, "/api/v2/api_playlists.php"},
        {"followed playlists", routes::followingList, {}, "/api/v2/api_user_playlists_feed.php"},
        {"tickets", routes::allTickets, {}, "/api/v2/api_tickets.php"},
        {"movie requests", routes::myRequests, {}, "/api/v2/api_movie_requests.php"},
        {"news", routes::news, {}, "/api/v2/api_news.php"},
        {"box office", routes::boxOffice, {}, "/api/v2/api_boxoffice.php"},
        {"top 250", routes::ranked, hugeListArgs(QStringLiteral("movie")), "/api/v2/api_top250.php"},
        {"actors", routes::actors, {}, "/api/v2/api_artists.php"},
        {"genre listing", routes::genreListing, hugeListArgs({}, genre), "/api/v2/api_filter.php"},
        {"search results", routes::searchResults, hugeListArgs(QStringLiteral("a")), "/api/v2/api_search.php"},
        {"my comments", routes::myComments, {}, "/api/v2/api_my_comments.php"},
        {"public playlist", routes::publicPlaylist, PageArgs{"50", "۲۵ عنوان که باید دید", {}, {}},
         "/api/v2/api_playlists.php"},
    };
    for (const HugeList& c : cases) {
        SCOPED_TRACE(c.name);
        AppServices::instance().boxOfficeCache->clear();
        AppServices::instance().watchlistRepository->invalidateWatchlist();
        QPointer<QWidget> page = openAndSettle(c);
        ASSERT_TRUE(page);
        const auto requests = service.requestsTo(c.path);
        ASSERT_FALSE(requests.empty()) << c.path;
        const std::string own = replayedAnswer(service, requests.back());
        close(page);
        int widgets[2] = {0, 0};
        size_t bytes[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            const std::string grown = grownAnswer(own, i == 0 ? 0.5 : 1.0, answerBudget(c.path));
            bytes[i] = grown.size();
            service.overrideRoute(c.path, RouteOverride::answer(200, grown));
            AppServices::instance().boxOfficeCache->clear();
            AppServices::instance().watchlistRepository->invalidateWatchlist();
            page = openAndSettle(c);
            ASSERT_TRUE(page);
            widgets[i] = int(page->findChildren<QWidget*>().size());
            close(page);
        }
        service.clearOverride(c.path);
        std::printf("%s: %d widgets from %zu bytes, %d from %zu\n", c.name, widgets[0], bytes[0], widgets[1], bytes[1]);
        // Twice the items build the same page (a pager's few more numbers aside).
        EXPECT_LE(widgets[1], widgets[0] + 4) << "from " << bytes[0] << " to " << bytes[1] << " bytes";
        EXPECT_LT(widgets[1], kMostWidgets);
    }
}

}  // namespace
