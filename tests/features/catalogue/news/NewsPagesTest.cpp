/*
 * Drives the news list and news page controllers against the fixture's test service and checks
 * both their state and the requests they send. The list controller loads on construction and again
 * on a category or sort change, and cuts the answer into pages itself. The detail controller
 * reports one view when opened and adjusts its like and dislike counts from the action word the
 * server returns. List, view and rate requests share one path, so the tests tell them apart by the
 * action query value.
 */
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/comments/CommentViews.h"
#include "features/catalogue/comments/TitleCommentsController.h"
#include "features/catalogue/news/NewsApi.h"
#include "features/catalogue/news/NewsDetailController.h"
#include "features/catalogue/news/NewsListController.h"
#include "support/WaitsForAnswers.h"

#include <gtest/gtest.h>

using namespace catalogue;

using nlohmann::json;

namespace {

class NewsPagesTest : public CatalogueTest {
protected:
    NewsItem item(qint64 id, qint64 likes = 4, qint64 dislikes = 2, std::optional<QString> action = std::nullopt) {
        NewsItem n;
        n.id = id;
        n.title = "t";
        n.likes = likes;
        n.dislikes = dislikes;
        n.userAction = action;
        return n;
    }
};

TEST_F(NewsPagesTest, ListPagingCategoriesAndSorts) {
    // 8 sample items: one page of 8; more come from a bigger answer.
    json many = json::array();
    // Pages hold 10 items, so 21 give three pages, the last with a single item.
    for (int i = 1; i <= 21; ++i) many.push_back(json{{"id", i}, {"title", "خبر " + std::to_string(i)}});
    // The override answers whatever the query is, so later category and sort changes get the same
    // 21 items and page 2 stays reachable.
    service.overrideRoute("/api/v2/api_news.php",
                          RouteOverride{200, json{{"status", "success"}, {"data", many}}.dump()});
    NewsListController c(appNews());
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    EXPECT_EQ(c.items().size(), 21);
    EXPECT_EQ(c.totalPages(), 3);
    EXPECT_EQ(c.pageItems().size(), 10);
    auto req = service.requestsTo("/api/v2/api_news.php").back();
    EXPECT_EQ(req.queryValue("category"), "anime");
    EXPECT_EQ(req.queryValue("sort"), "newest");
    int notes = 0;
    QObject::connect(&c, &NewsListController::changed, [&] { ++notes; });
    // Pages outside 1 to 3 are ignored, not clamped, and choosing the current page is silent too.
    c.setPage(0);
    c.setPage(4);
    c.setPage(1);
    EXPECT_EQ(notes, 0);
    c.setPage(3);
    EXPECT_EQ(c.pageItems().size(), 1);
    c.setCategory(QStringLiteral("انیمه"));  // the selected one: nothing
    EXPECT_EQ(c.page(), 3);
    c.setCategory(QStringLiteral("فیلم/سریال"));
    // The page goes back to 1 at once, before the new answer is awaited.
    EXPECT_EQ(c.page(), 1);
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    EXPECT_EQ(service.requestsTo("/api/v2/api_news.php").back().queryValue("category"), "movie");
    for (const auto& [label, wire] :
         std::vector<std::pair<QString, std::string>>{{"پیشفرض", "newest"},
                                                      {"جدیدترین ها", "newest"},
                                                      {"پربازدید ترین ها", "popular"},
                                                      {"پر لایک ترین ها", "most_liked"},
                                                      {"پر کامنت ترین ها", "most_commented"}}) {
        // Moving to page 2 first makes the reset to page 1 visible for each sort.
        c.setPage(2);
        c.setSort(label);
        EXPECT_EQ(c.page(), 1);
        ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
        EXPECT_EQ(service.requestsTo("/api/v2/api_news.php").back().queryValue("sort"), wire);
    }
    service.overrideRoute("/api/v2/api_news.php", RouteOverride{200, R"({"status":"success","data":null})"});
    // Setting the sort already selected still reloads, unlike choosing the selected category. The
    // failed load clears the old items, and the page count falls to 1, not 0.
    c.setSort(c.sort());
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    EXPECT_TRUE(c.error());
    EXPECT_TRUE(c.items().isEmpty());
    EXPECT_EQ(c.totalPages(), 1);
}

TEST_F(NewsPagesTest, OnlyTheLatestListLoadApplies) {
    service.overrideRoute("/api/v2/api_news.php", RouteOverride{200, R"({"status":"success","data":[{"id":1}]})"});
    auto first = service.holdRoute("/api/v2/api_news.php");
    NewsListController c(appNews());
    // The first request has to be held at the service before the category changes; otherwise the
    // two loads could finish in order and the test would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return first->held(); }, 10000));
    EXPECT_EQ(service.requestsTo("/api/v2/api_news.php").size(), 1u);
    service.clearOverrides();
    c.setCategory(QStringLiteral("فیلم/سریال"));
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }, 10000));
    const auto fresh = c.items().size();
    first->release();
    ASSERT_TRUE(waitForAnswersHandled());  // the slow first answer arrives and is dropped
    EXPECT_EQ(c.items().size(), fresh);
    // The overridden answer carries one item, so a fresh list of another length shows which answer
    // was applied.
    EXPECT_NE(fresh, 1);
}

TEST_F(NewsPagesTest, RateTransitionsNeverNegativeAndOneViewPerOpening) {
    loginWith("token-news");
    NewsDetailController d(item(101, 0, 0), appNews(), appMedia(), appAccount());
    ASSERT_TRUE(waitUntil([&] { return !d.comments()->loading(); }));
    ASSERT_TRUE(waitUntil([&] { return service.requestsTo("/api/v2/api_news.php").size() == 1; }));
    auto view = service.requestsTo("/api/v2/api_news.php").back();
    EXPECT_EQ(view.queryValue("action"), "view");
    EXPECT_EQ(view.form.at("id"), "101");

    // Likes and dislikes move 0/0, 1/0, 0/1, 0/0 over the three calls: a switch takes one from the
    // old side and adds one to the new, and repeating the same choice withdraws it.
    EXPECT_EQ(await(d.rateNews("like")), NewsActionStatus::idle);  // added
    EXPECT_TRUE(d.liked());
    EXPECT_EQ(d.likes(), 1);
    await(d.rateNews("dislike"));  // changed
    EXPECT_FALSE(d.liked());
    EXPECT_TRUE(d.disliked());
    EXPECT_EQ(d.likes(), 0);
    EXPECT_EQ(d.dislikes(), 1);
    await(d.rateNews("dislike"));  // removed
    EXPECT_FALSE(d.disliked());
    EXPECT_EQ(d.dislikes(), 0);
    auto rate = service.requestsTo("/api/v2/api_news.php").back();
    EXPECT_EQ(rate.queryValue("action"), "rate");
    // Comparing the whole map also shows that no other field is sent.
    EXPECT_EQ(rate.form, (std::map<std::string, std::string>{{"id", "101"}, {"type", "dislike"}}));

    // The server reports a removal the counts cannot take below 0.
    d.applyNewsRateAction("like", "removed");
    EXPECT_EQ(d.likes(), 0);
    NewsDetailController e(item(102, 4, 2), appNews(), appMedia(), appAccount());
    // The server's word decides, not the local state: no earlier dislike is recorded here, yet
    // "changed" takes likes from 4 to 5 and dislikes from 2 to 1.
    e.applyNewsRateAction("like", "changed");
    EXPECT_EQ(e.likes(), 5);
    EXPECT_EQ(e.dislikes(), 1);
    EXPECT_TRUE(e.liked());
    // A second tap while one runs is ignored.
    auto running = service.holdRoute("/api/v2/api_news.php", {{"action", "rate"}});
    // Drops the rate requests made by the first controller, so the count below covers this one
    // only.
    service.clearRequests();
    auto first = e.rateNews("like");
    auto second = e.rateNews("like");
    ASSERT_TRUE(waitUntil([&] { return running->held(); }, 10000));
    // While the first call is held, a further one returns a future that is already finished.
    EXPECT_TRUE(e.rateNews("like").isFinished());
    running->release();
    await(first);
    await(second);
    int rates = 0;
    for (const auto& r : service.requestsTo("/api/v2/api_news.php")) rates += r.queryValue("action") == "rate";
    EXPECT_EQ(rates, 1);
}

TEST_F(NewsPagesTest, NeedsLoginAndNewsComments) {
    NewsDetailController d(item(101, 3, 1, QString("like")), appNews(), appMedia(), appAccount());
    EXPECT_TRUE(d.liked());
    // Without a session the call stops at needsLogin and leaves the count at 3.
    EXPECT_EQ(await(d.rateNews("like")), NewsActionStatus::needsLogin);
    EXPECT_EQ(d.likes(), 3);
    ASSERT_TRUE(waitUntil([&] { return !d.comments()->loading(); }));
    const auto& comments = d.comments()->comments();
    ASSERT_EQ(comments.size(), 3);
    EXPECT_EQ(comments[0].author, QStringLiteral("کاربر"));
    EXPECT_EQ(comments[1].replies[0].author, "");
    EXPECT_EQ(service.requestsTo("/api/v2/api_comments.php").back().queryValue("type"), "news");

    loginWith("token-nc");
    // The controller was made before the login and can submit now, so it needs no rebuilding when
    // a session starts. 9502 goes out as the parent id, making this a reply.
    EXPECT_TRUE(await(d.comments()->submitTitleComment("نظر", false, 9502)).accepted);
    const auto sent = service.requestsTo("/api/v2/api_submit_comment.php").back();
    EXPECT_EQ(sent.form.at("target_type"), "news");
    EXPECT_EQ(sent.form.at("content_id"), "101");
    EXPECT_EQ(sent.form.at("parent_id"), "9502");
    EXPECT_TRUE(await(d.comments()->sendCommentReaction(9504, "like")).accepted);
    EXPECT_EQ(service.requestsTo("/api/v2/api_comment_like.php").back().form.at("comment_id"), "9504");

    // A success without data fails the news comments (the title copy shows an empty list).
    service.overrideRoute("/api/v2/api_comments.php", RouteOverride{200, R"({"status":"success"})"});
    // Comments load on construction, so a new controller is needed to meet the override.
    NewsDetailController empty(item(105), appNews(), appMedia(), appAccount());
    ASSERT_TRUE(waitUntil([&] { return !empty.comments()->loading(); }));
    EXPECT_TRUE(empty.comments()->error());
    // Unlike the title comments, a failed news comments load leaves no log line.
    EXPECT_TRUE(logLines.filter("Error fetching comments").isEmpty());
    EXPECT_EQ(newsActionStatusName(NewsActionStatus::needsLogin), "NewsActionStatus.needsLogin");
}

}  // namespace
