/*
 * Checks the models and controllers behind the support lists without any screen: how status values
 * become labels, how help items expand, and how tickets and movie requests are loaded, paged and
 * sent. Controllers start loading when constructed, so each test waits for loading() to turn false
 * before reading a list. Sends and reloads return futures that are awaited, and the recorded
 * requests show what reached the service. A route override stays in force for later calls on that
 * path, so failure cases come after the successful ones.
 */
#include "core/ApiException.h"
#include "features/account/AccountTestFixture.h"
#include "features/lists/help/HelpContentService.h"
#include "features/lists/requests/MyRequestsController.h"
#include "features/lists/support/TicketsController.h"

#include <functional>

using namespace lists;

using nlohmann::json;

namespace {

TEST(SupportModelsTest, TicketAndRequestStatuses) {
    const struct {
        // Kept as JSON so that a number and a string with the same digits remain separate cases.
        json status;
        const char* label;
        unsigned int fill;
    } tickets[] = {{1, "پاسخ داده شد", 0xFF4CAF50},        {2, "بسته شده", 0xFF9E9E9E},
                   {0, "در حال بررسی", 0xFF1976D2},        {3, "در حال بررسی", 0xFF1976D2},
                   {"نامشخص", "در حال بررسی", 0xFF1976D2}, {"2", "بسته شده", 0xFF9E9E9E}};
    for (const auto& k : tickets) {
        const SupportTicket t = SupportTicket::fromJson(json{{"status", k.status}});
        // dump() keeps the quotes in a failure message, so "2" can be told from 2.
        EXPECT_EQ(ticketStatusLook(t.status).label, QString::fromUtf8(k.label)) << k.status.dump();
        EXPECT_EQ(ticketStatusLook(t.status).fill, k.fill) << k.status.dump();
    }
    const struct {
        json status;
        const char* label;
    } requests[] = {{"1", "تایید/قرار گرفت"}, {"1.0", "در حال بررسی"}, {1.0, "در حال بررسی"}, {2, "رد شد"},
                    {0, "در حال بررسی"},      {-1, "در حال بررسی"}};
    for (const auto& k : requests)
        EXPECT_EQ(movieRequestStatusLook(MovieRequest::fromJson(json{{"status", k.status}}).status).label,
                  QString::fromUtf8(k.label))
            << k.status.dump();
    for (const json& reply : {json(), json(nullptr)})
        EXPECT_FALSE(
            SupportTicket::fromJson(reply.is_null() ? json::object() : json{{"admin_reply", reply}}).adminReply);
    // An empty reply is still a present value, distinct from a missing one, so callers have to
    // test for emptiness themselves.
    EXPECT_EQ(SupportTicket::fromJson(json{{"admin_reply", ""}}).adminReply, std::optional<QString>(""));
    EXPECT_EQ(ticketActionStatusName(TicketActionStatus::needsLogin), "TicketActionStatus.needsLogin");
}

TEST(HelpContentTest, ItemsAndExpansion) {
    HelpContentService help;
    EXPECT_EQ(help.faqItems().size(), 10);
    EXPECT_EQ(help.rulesItems().size(), 7);
    EXPECT_EQ(help.faqItems()[6].heading, QStringLiteral("چرا در تلویزیون زیرنویس نمایش داده نمی شود؟"));
    // Restoring a zero-width non-joiner never adds a letter: the text keeps "بدلیل".
    EXPECT_TRUE(help.faqItems()[6].body.startsWith(QStringLiteral("بدلیل اینکه تلویزیون ")))
        << help.faqItems()[6].body.toStdString();
    EXPECT_TRUE(help.rulesItems()[0].heading.startsWith(QStringLiteral("قانون شماره ۱")));
    // Paragraph breaks inside a body must survive as blank lines.
    EXPECT_TRUE(help.faqItems()[3].body.contains("\n\n"));
    HelpItemsController c(help.faqItems());
    c.toggleHelpItem(2);
    // Items expand independently: opening 5 leaves 2 open, and closing 2 leaves 5 open.
    c.toggleHelpItem(5);
    EXPECT_TRUE(c.isHelpItemExpanded(2));
    EXPECT_TRUE(c.isHelpItemExpanded(5));
    c.toggleHelpItem(2);
    EXPECT_FALSE(c.isHelpItemExpanded(2));
    EXPECT_TRUE(c.isHelpItemExpanded(5));
}

// Adds nothing to the base fixture; it gives these tests their own suite name.
class SupportListsTest : public AccountServiceTest {};

TEST_F(SupportListsTest, TicketsLoadPageAndSend) {
    loginWith(sample::kVipToken);
    TicketsController c(TicketsController::Dependencies{profile.get(), {}});
    // Loading is already true when the constructor returns, so the wait below cannot pass before
    // the load has begun.
    EXPECT_TRUE(c.loading());
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    ASSERT_EQ(c.tickets().size(), 11);
    // Eleven tickets at five to a page give pages of 5, 5 and 1.
    EXPECT_EQ(c.totalPages(), 3);
    EXPECT_EQ(c.ticketsOfPage(1).size(), 5);
    EXPECT_EQ(c.ticketsOfPage(3).size(), 1);
    // Listing and sending share one path; the action query value tells them apart.
    EXPECT_EQ(service.requestsTo(account::kTicketsPath.toStdString())[0].queryValue("action"), "get");

    // The message comes first and the subject second. Both are strings, so swapping them would
    // still compile; the form checks below would catch it.
    const QFuture<bool> sent = c.createTicket(QStringLiteral("متن"), QStringLiteral("موضوع"));
    // The flag is set before the call returns, not when the request goes out.
    EXPECT_TRUE(c.submitting());
    EXPECT_TRUE(await(sent));
    EXPECT_FALSE(c.submitting());
    EXPECT_EQ(c.tickets().size(), 12);
    EXPECT_EQ(c.tickets()[0].title, QStringLiteral("موضوع"));
    // Index 0 was the constructor's load, so index 1 is the submission.
    const auto post = service.requestsTo(account::kTicketsPath.toStdString())[1];
    EXPECT_EQ(post.queryValue("action"), "add");
    EXPECT_EQ(post.form.at("subject"), "موضوع");
    EXPECT_EQ(post.form.at("message"), "متن");

    // The override covers the whole path, so the reload further down fails as well as the send.
    service.overrideRoute(account::kTicketsPath.toStdString(),
                          RouteOverride{200, std::string(R"({"status":"error"})")});
    EXPECT_FALSE(await(c.createTicket(QStringLiteral("a"), QStringLiteral("b"))));
    // The future yields just true or false; the reason for a failure is read from status().
    EXPECT_EQ(c.status(), TicketActionStatus::error);
    EXPECT_TRUE(logMentions(QStringLiteral("Error submitting ticket: ApiException(-): Ticket submission failed")));
    settle(c.loadTickets());
    EXPECT_EQ(c.tickets().size(), 12);  // a failed reload keeps the list
    EXPECT_TRUE(logMentions(QStringLiteral("Error fetching tickets: ")));
}

// Both lists: a reload whose answer comes after a newer reload's keeps the newer list.
TEST_F(SupportListsTest, OnlyTheLatestLoadOfEitherListApplies) {
    loginWith(sample::kVipToken);
    TicketsController tickets(TicketsController::Dependencies{profile.get(), {}});
    MyRequestsController requests(MyRequestsController::Dependencies{profile.get(), {}});
    ASSERT_TRUE(waitUntil([&] { return !tickets.loading() && !requests.loading(); }));
    // The two controllers name their calls differently, so each row wraps them in functions and
    // one loop runs the same steps on both.
    const struct {
        const char* name;
        QString path;
        std::function<QFuture<void>()> load;
        std::function<void()> add;  // one more item on the service
        std::function<qsizetype()> size;
    } lists[] = {
        {"tickets", account::kTicketsPath, [&] { return tickets.loadTickets(); },
         [&] { await(tickets.createTicket(QStringLiteral("متن"), QStringLiteral("موضوع"))); },
         [&] { return tickets.tickets().size(); }},
        {"requests", account::kMovieRequestsPath, [&] { return requests.loadMovieRequests(); },
         [&] { await(requests.createMovieRequest(QStringLiteral("متن"), QStringLiteral("فیلم"))); },
         [&] { return requests.requests().size(); }},
    };
    for (const auto& list : lists) {
        const qsizetype before = list.size();
        auto held = service.holdRoute(list.path.toStdString());
        QFuture<void> old = list.load();
        // Wait until the old load is the one being held. Otherwise a later request could reach the
        // service first and be held in its place.
        ASSERT_TRUE(waitUntil([&] { return held->held(); })) << list.name;
        list.add();
        // This second load finishes while the first is still held, which makes it the newer
        // answer.
        settle(list.load());
        // For tickets this is 11 and then 12. It is not 13, because a reload replaces the list,
        // including the item that sending had already put in front.
        ASSERT_EQ(list.size(), before + 1) << list.name;
        held->release();
        // The old future still completes although its answer is dropped, so code waiting on it
        // does not hang.
        ASSERT_TRUE(waitForFuture(old)) << list.name;
        EXPECT_EQ(list.size(), before + 1) << list.name;  // the older answer lacks the new item
    }
}

TEST_F(SupportListsTest, SignedOutTicketsAndRequests) {
    TicketsController tickets(TicketsController::Dependencies{profile.get(), {}});
    MyRequestsController requests(MyRequestsController::Dependencies{profile.get(), {}});
    // Signed out, loading still comes to an end, so a screen waiting on it is not left with a
    // spinner.
    ASSERT_TRUE(waitUntil([&] { return !tickets.loading() && !requests.loading(); }));
    EXPECT_TRUE(tickets.tickets().isEmpty());
    EXPECT_FALSE(await(tickets.createTicket("a", "b")));
    EXPECT_EQ(tickets.status(), TicketActionStatus::needsLogin);
    // Requests report a missing login in the returned outcome, whereas tickets return false and
    // set status().
    EXPECT_EQ(await(requests.createMovieRequest("a", "b")), MyRequestsController::CreateOutcome::notLoggedIn);
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(SupportListsTest, RequestsPagesAndCreation) {
    loginWith(sample::kFreeToken);
    MyRequestsController c(MyRequestsController::Dependencies{profile.get(), {}});
    ASSERT_TRUE(waitUntil([&] { return !c.loading(); }));
    ASSERT_EQ(c.requests().size(), 6);
    EXPECT_EQ(c.totalPages(), 2);
    // Without an argument this uses the controller's current page, unlike ticketsOfPage(), which
    // is given the page number.
    EXPECT_EQ(c.requestsOfPage().size(), 5);
    const QString fifth = c.requests()[4].title;
    // As with tickets, the description comes first and the title second.
    EXPECT_EQ(await(c.createMovieRequest(QStringLiteral("با زیرنویس"), QStringLiteral("فیلم تازه"))),
              MyRequestsController::CreateOutcome::created);
    EXPECT_EQ(c.requests()[0].title, QStringLiteral("فیلم تازه"));
    EXPECT_EQ(c.requests()[0].status, 0);
    EXPECT_EQ(c.page(), 1);
    c.goToListPage(2);
    // Seven requests now: five on page 1 and two on page 2, led by the one that used to be fifth.
    EXPECT_EQ(c.requestsOfPage().size(), 2);
    EXPECT_EQ(c.requestsOfPage()[0].title, fifth);
    EXPECT_EQ(requestCount(account::kMovieRequestsPath), 2u);  // the list is not fetched again

    // An empty body counts as a failure even with status 200.
    service.overrideRoute(account::kMovieRequestsPath.toStdString(), RouteOverride{200, std::string()});
    EXPECT_EQ(await(c.createMovieRequest("a", "b")), MyRequestsController::CreateOutcome::failed);
    EXPECT_TRUE(logMentions(QStringLiteral("Error submitting request: ")));
    service.overrideRoute(account::kMovieRequestsPath.toStdString(),
                          RouteOverride{200, std::string(R"({"status":"success","data":null})")});
    // Asks the profile directly, bypassing the controller: a successful answer with null data
    // reads as an empty list.
    EXPECT_TRUE(await(profile->fetchMovieRequests()).isEmpty());
}

}  // namespace
