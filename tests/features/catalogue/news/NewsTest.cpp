/*
 * Tests how news answers become items, from single fields up to real requests. The item parser
 * tolerates odd field types, while the envelope check is strict: status first, then the shape of
 * data. The API tests run over the fixture's test service and separate a bad answer, reported as
 * ApiException, from a transport failure, reported as HttpException.
 */
#include "core/ApiException.h"
#include "core/CoreTestFixture.h"
#include "features/catalogue/news/NewsApi.h"
#include "features/catalogue/news/NewsService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace catalogue;

using nlohmann::json;

namespace {

TEST(NewsItemTest, ParsesLeniently) {
    // A missing field gets a default: id and likes become 0, the title becomes empty, and views
    // and commentsCount, which are kept as text, become "0".
    const NewsItem bare = NewsItem::fromJson(json::object());
    EXPECT_EQ(bare.id, 0);
    EXPECT_EQ(bare.title, "");
    EXPECT_EQ(bare.views, "0");
    EXPECT_EQ(bare.commentsCount, "0");
    EXPECT_EQ(bare.likes, 0);
    EXPECT_FALSE(bare.userAction.has_value());

    // Numbers and strings convert both ways: id "7" becomes 7, dislikes 3.0 becomes 3, and title 5
    // becomes "5".
    const NewsItem n = NewsItem::fromJson(json{{"id", "7"},
                                               {"title", 5},
                                               {"desc", "متن"},
                                               {"image", "http://x/a.jpg"},
                                               {"date", "1405/09/20"},
                                               {"views", 250},
                                               {"likes", "12"},
                                               {"dislikes", 3.0},
                                               {"comments_count", "4"},
                                               {"user_action", "like"}});
    EXPECT_EQ(n.id, 7);
    EXPECT_EQ(n.title, "5");
    EXPECT_EQ(n.desc, QStringLiteral("متن"));
    EXPECT_EQ(n.date, "1405/09/20");
    EXPECT_EQ(n.views, "250");
    EXPECT_EQ(n.likes, 12);
    EXPECT_EQ(n.dislikes, 3);
    EXPECT_EQ(n.commentsCount, "4");
    EXPECT_EQ(n.userAction, QString("like"));

    EXPECT_EQ(NewsItem::fromJson(json{{"views", "250"}}).views, NewsItem::fromJson(json{{"views", 250}}).views);
    EXPECT_FALSE(NewsItem::fromJson(json{{"user_action", nullptr}}).userAction.has_value());
    // Null counts as missing, and an id that is not a number becomes 0 without an exception.
    EXPECT_EQ(NewsItem::fromJson(json{{"views", nullptr}, {"id", "x"}}).views, "0");
    EXPECT_EQ(NewsItem::fromJson(json{{"id", "x"}}).id, 0);
    // Leniency covers the fields, not the item: an array in its place throws.
    EXPECT_THROW(NewsItem::fromJson(json::array()), ApiException);
}

TEST(UnwrapNewsListTest, OpensTheEnvelope) {
    struct Case {
        // nullopt stands for an answer with no body at all, unlike a body that is JSON null; both
        // end as "Empty response".
        std::optional<json> body;
        std::optional<QString> error;  // none: succeeds
        size_t items;
    } cases[] = {
        {json{{"status", "success"}, {"data", json::array({json::object(), json::object()})}}, {}, 2},
        {json{{"status", "success"}, {"data", json::array()}}, {}, 0},
        {std::nullopt, "Empty response", 0},
        {json(nullptr), "Empty response", 0},
        {json{{"status", "error"}, {"message", "سرور"}}, "Comments request failed", 0},
        {json{{"data", json::array()}}, "Comments request failed", 0},
        {json::array(), "Comments request failed", 0},
        {json{{"status", "success"}, {"data", nullptr}}, "Malformed", 0},
        {json{{"status", "success"}}, "Malformed", 0},
        {json{{"status", "success"}, {"data", json::object()}}, "Malformed", 0},
    };
    for (const auto& c : cases) {
        const std::string what = c.body ? c.body->dump() : "<none>";
        try {
            // The second argument is the error text for a status that is missing or not "success";
            // the server's own message is not used.
            const json list = unwrapNewsList(okAnswer(c.body), "Comments request failed");
            EXPECT_FALSE(c.error.has_value()) << what;
            EXPECT_EQ(list.size(), c.items) << what;
        } catch (const ApiException& e) {
            ASSERT_TRUE(c.error.has_value()) << what;
            EXPECT_TRUE(e.message().startsWith(*c.error)) << what << " -> " << e.message().toStdString();
        }
    }
}

class NewsApiTest : public CoreServiceTest {
protected:
    // The client is taken only after the base SetUp has run, so api starts with null and is
    // replaced before each test body.
    NewsApi api{nullptr};
    void SetUp() override {
        CoreServiceTest::SetUp();
        api = NewsApi(client.get());
    }
};

TEST_F(NewsApiTest, FetchesTheListWithItsQuery) {
    // This local hides the fixture member of the same name, so the test service is reached through
    // this->service below.
    NewsService service(&api);
    const QList<NewsItem> items = await(service.fetchNewsList("anime", "most_liked"));
    ASSERT_FALSE(items.isEmpty());
    const auto reqs = this->service.requestsTo("/api/v2/api_news.php");
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "GET");
    EXPECT_EQ(reqs[0].queryValue("action"), "get_all");
    EXPECT_EQ(reqs[0].queryValue("category"), "anime");
    EXPECT_EQ(reqs[0].queryValue("sort"), "most_liked");
    // Sorted by likes, the counts must not rise from one item to the next; equal neighbours are
    // allowed.
    for (qsizetype i = 1; i < items.size(); ++i) EXPECT_GE(items[i - 1].likes, items[i].likes);
    EXPECT_TRUE(items[0].image.startsWith(url("/media/")));
    // Finding alef (U+0627) or Farsi yeh (U+06CC) shows that the title arrived as decoded Persian
    // text.
    EXPECT_TRUE(items[0].title.contains(QChar(0x0627)) || items[0].title.contains(QChar(0x06CC)));
}

TEST_F(NewsApiTest, FailuresBecomeApiExceptions) {
    struct Case {
        std::string body;
        QString message;
    } cases[] = {
        {R"({"status":"error","message":"server text"})", "News request failed"},
        {R"({"status":"success","data":null})", "Malformed"},
        {R"({"status":"success","data":[1]})", "Malformed"},
        {R"({"status":"success","data":{"a":1}})", "Malformed"},
        {"", "Empty response"},
    };
    for (const auto& c : cases) {
        service.overrideRoute("/api/v2/api_news.php", RouteOverride{200, c.body});
        const auto e = failureOf<ApiException>(api.fetchNewsList("all", "newest"));
        ASSERT_TRUE(e.has_value()) << c.body;
        EXPECT_TRUE(e->message().startsWith(c.message)) << c.body << " -> " << e->message().toStdString();
    }
    service.overrideRoute("/api/v2/api_news.php", RouteOverride{200, R"({"status":"success","data":[]})"});
    EXPECT_TRUE(await(api.fetchNewsList("all", "newest")).isEmpty());
    // Transport errors pass unchanged.
    service.overrideRoute("/api/v2/api_news.php", RouteOverride{500, "{}"});
    EXPECT_TRUE(failureOf<HttpException>(api.fetchNewsList("all", "newest")).has_value());
}

TEST_F(NewsApiTest, ServesItsSamplePictures) {
    const QList<NewsItem> items = await(api.fetchNewsList("all", "newest"));
    ASSERT_FALSE(items.isEmpty());
    // The address from the list is fetched as it stands, so it has to be absolute and match the
    // picture route.
    const auto r = await(client->get(items[0].image));
    EXPECT_EQ(r.status, 200);
    EXPECT_GT(r.rawBody.size(), 500);
    // %2F is an encoded slash: decoded, the name leads out of the posters folder, and the request
    // must end in an HTTP error.
    EXPECT_TRUE(failureOf<HttpException>(client->get(url("/media/posters/..%2Fnews.json"))).has_value());
}

}  // namespace
