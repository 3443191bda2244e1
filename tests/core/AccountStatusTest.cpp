#include "core/AccountStatusApi.h"
#include "core/AccountStatusService.h"
#include "core/ApiException.h"
#include "CoreTestFixture.h"

using nlohmann::json;

namespace {

class AccountStatusTest : public CoreServiceTest {
protected:
    void SetUp() override {
        CoreServiceTest::SetUp();
        api = std::make_unique<AccountStatusApi>(client.get());
        accounts = std::make_unique<AccountStatusService>(api.get());
    }
    std::unique_ptr<AccountStatusApi> api;
    std::unique_ptr<AccountStatusService> accounts;
};

TEST_F(AccountStatusTest, WithoutATokenNothingIsSent) {
    for (const auto& token : {std::optional<QString>(), std::optional<QString>(QString())}) {
        resetSessionForTests();
        if (token) loginWith(*token);
        EXPECT_FALSE(await(accounts->isLoggedIn()));
        EXPECT_FALSE(await(accounts->fetchCurrentUserProfile()).has_value());
    }
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(AccountStatusTest, FetchesTheSampleVipProfileEveryCall) {
    loginWith(QStringLiteral("tok"));
    EXPECT_TRUE(await(accounts->isLoggedIn()));
    const auto first = await(accounts->fetchCurrentUserProfile());
    const auto second = await(accounts->fetchCurrentUserProfile());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->accountType, QStringLiteral("vip"));
    EXPECT_EQ(first->daysLeft, 42);
    EXPECT_EQ(first->stats.moviesWatched, 37);
    EXPECT_EQ(first->stats.watchTimeMinutes, 15320);
    const auto reqs = service.requestsTo(kUserProfilePath.toStdString());
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].authorization, "Bearer tok");
    EXPECT_TRUE(reqs[0].query.empty());
}

TEST_F(AccountStatusTest, FailuresOfTheProfileRequest) {
    loginWith(QStringLiteral("tok"));
    struct Case {
        const char* name;
        std::string body;
        const char* message;  // ApiException message, or nullptr for a malformed-answer ApiException
    };
    const Case cases[] = {
        {"failed envelope", FakeService::failure("x"), "User profile request failed"},
        {"empty body", "", "User profile request failed"},
        {"null body", "null", "User profile request failed"},
        {"not json", "<b>oops</b>", "User profile request failed"},
        {"data missing", R"({"status":"success"})", nullptr},
        {"data a list", R"({"status":"success","data":[]})", nullptr},
        {"count as text", R"({"status":"success","data":{"stats":{"movies_watched":"3"}}})", nullptr},
    };
    for (const auto& c : cases) {
        service.overrideRoute(kUserProfilePath.toStdString(), RouteOverride{200, c.body});
        const auto e = failureOf<ApiException>(accounts->fetchCurrentUserProfile());
        ASSERT_TRUE(e) << c.name;
        if (c.message) {
            EXPECT_EQ(e->message(), QString::fromLatin1(c.message)) << c.name;
        }
    }
    service.overrideRoute(kUserProfilePath.toStdString(), RouteOverride{503, std::string()});
    EXPECT_TRUE(failureOf<HttpException>(accounts->fetchCurrentUserProfile()));
}

TEST_F(AccountStatusTest, ExpiredTokenFailsTheProfileAndClearsTheSession) {
    loginWith(QStringLiteral("expired-token"));
    const auto e = failureOf<ApiException>(accounts->fetchCurrentUserProfile());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->message(), QStringLiteral("User profile request failed"));
    EXPECT_TRUE(waitUntil([] { return !hasSessionToken(); }, 2000));
}

}  // namespace
