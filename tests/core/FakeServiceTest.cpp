/*
 * Tests the in-process HTTP service that answers as the API, by talking to it over loopback with a
 * plain httplib client. The fixture starts the service and points a client at its port; a test
 * then sets fixture data, overrides or holds, sends requests, and compares both the answers and
 * the service's own record of what arrived. A held request blocks its sender, so those tests send
 * it from a second thread and join that thread after the release or the stop.
 */
#include "FakeService.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

using nlohmann::json;

namespace {

class FakeServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // listening port.
        ASSERT_GT(service.start(), 0);
        http = std::make_unique<httplib::Client>("127.0.0.1", service.port());
        // Five seconds per read, so an answer that never comes fails the test instead of blocking
        // it.
        http->set_read_timeout(5, 0);
    }
    FakeService service;
    // Declared after service and therefore destroyed before it, so the client's connection goes
    // first.
    std::unique_ptr<httplib::Client> http;
};

TEST_F(FakeServiceTest, AppConfigPointsAtItself) {
    auto res = http->Get("/app_config.json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    const json cfg = json::parse(res->body);
    EXPECT_EQ(cfg["api_url"], service.baseUrl());
    EXPECT_EQ(cfg["dl_url"], service.baseUrl());
}

TEST_F(FakeServiceTest, UserProfileNeedsABearerAndAnswersInTheEnvelope) {
    auto anonymous = http->Get("/api/v2/api_user_profile.php");
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(json::parse(anonymous->body)["status"], "error");

    auto res = http->Get("/api/v2/api_user_profile.php", {{"Authorization", "Bearer abc"}});
    ASSERT_TRUE(res);
    const json body = json::parse(res->body);
    EXPECT_EQ(body["status"], "success");
    EXPECT_EQ(body["data"]["account_type"], "vip");
    EXPECT_EQ(body["data"]["name"], "سارا محمدی");

    auto expired = http->Get("/api/v2/api_user_profile.php", {{"Authorization", "Bearer expired-token"}});
    ASSERT_TRUE(expired);
    EXPECT_EQ(json::parse(expired->body)["code"], "token_expired");

    const auto recorded = service.requestsTo("/api/v2/api_user_profile.php");
    // The refused requests count too: recording does not depend on the answer given.
    ASSERT_EQ(recorded.size(), 3u);
    EXPECT_EQ(recorded[0].authorization, "");
    EXPECT_EQ(recorded[1].authorization, "Bearer abc");
}

TEST_F(FakeServiceTest, UpdateCheckOffersNothingUnlessConfigured) {
    auto res = http->Get("/api/v2/api_check_update.php?platform=windows&arch=x86_64");
    ASSERT_TRUE(res);
    json body = json::parse(res->body);
    EXPECT_EQ(body["status"], "success");
    // No update is still a success; the empty download_url is what says there is nothing to fetch.
    EXPECT_EQ(body["download_url"], "");
    const auto r = service.requestsTo("/api/v2/api_check_update.php");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].queryValue("platform"), "windows");
    EXPECT_EQ(r[0].queryValue("arch"), "x86_64");

    // data() hands out the fixture itself, and the route reads it at each request, so the next
    // answer shows the change without a restart.
    service.data("update")["available"] = true;
    service.data("update")["download_url"] = service.url("/files/kavoro_setup.exe");
    body = json::parse(http->Get("/api/v2/api_check_update.php")->body);
    EXPECT_EQ(body["latest_version"], "1.1.0");
    EXPECT_EQ(body["download_url"], service.url("/files/kavoro_setup.exe"));
    // This route puts its fields at the top level, unlike the profile route, which nests them
    // under "data".
    EXPECT_FALSE(body.contains("data"));
}

TEST_F(FakeServiceTest, OverridesOfStatusAndBody) {
    struct Case {
        const char* name;
        RouteOverride o;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {"status only", RouteOverride{404, std::nullopt}, 404, ""},
        {"empty body", RouteOverride{200, std::string()}, 200, ""},
        {"empty 404", RouteOverride{404, std::string()}, 404, ""},
        {"null", RouteOverride{200, std::string("null")}, 200, "null"},
        {"non-JSON", RouteOverride{200, std::string("<html>oops</html>"), "text/html"}, 200, "<html>oops</html>"},
        {"error status with a body", RouteOverride{500, FakeService::failure("x")}, 500, FakeService::failure("x")},
    };
    for (const auto& c : cases) {
        service.overrideRoute("/api/v2/api_user_profile.php", c.o);
        // Cleared for each case, so the count of 1 below shows that an overridden request is still
        // recorded, and just once.
        service.clearRequests();
        auto res = http->Get("/api/v2/api_user_profile.php");
        ASSERT_TRUE(res) << c.name;
        EXPECT_EQ(res->status, c.status) << c.name;
        EXPECT_EQ(res->body, c.body) << c.name;
        EXPECT_EQ(service.requests().size(), 1u) << c.name;
    }
    service.clearOverride("/api/v2/api_user_profile.php");
    // With the override gone the route answers again. The status is 200 even without a bearer,
    // because the refusal is told in the envelope and not by the HTTP status.
    EXPECT_EQ(http->Get("/api/v2/api_user_profile.php")->status, 200);
}

TEST_F(FakeServiceTest, OverridesApplyToPathsWithoutARoute) {
    // An override alone is enough to answer a path; with neither route nor override the service
    // gives a 404 with an error envelope, and it records both requests.
    service.overrideRoute("/api/v2/api_new.php", RouteOverride{200, FakeService::envelope(json::array())});
    auto res = http->Get("/api/v2/api_new.php");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(json::parse(res->body)["status"], "success");
    auto missing = http->Get("/api/v2/api_missing.php");
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(json::parse(missing->body)["status"], "error");
    EXPECT_EQ(service.requests().size(), 2u);
}

TEST_F(FakeServiceTest, DelayAndHang) {
    // An override without status and body leaves both to the route and adds just the 300 ms delay,
    // hence the plain 200 below.
    service.overrideRoute("/app_config.json", RouteOverride{std::nullopt, std::nullopt, "application/json", 300});
    const auto start = std::chrono::steady_clock::now();
    auto res = http->Get("/app_config.json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // At least the delay: a busy machine only makes the answer later.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));

    service.overrideRoute("/app_config.json", RouteOverride{std::nullopt, std::nullopt, "application/json", 0, true});
    // The second argument is in microseconds, so the client gives up after 300 ms instead of the
    // fixture's 5 seconds.
    http->set_read_timeout(0, 300000);
    auto hung = http->Get("/app_config.json");
    EXPECT_FALSE(hung);
    // Stopping the service releases the hanging handler.
    service.stop();
}

TEST_F(FakeServiceTest, HeldAnswerIsTheOneOfItsArrivalSentOnRelease) {
    const std::string path = "/api/v2/api_check_update.php";
    auto hold = service.holdRoute(path, {{"platform", "windows"}});
    std::optional<httplib::Result> held;
    // Get blocks until the hold is released, so it needs a thread of its own.
    std::thread client([&] { held = http->Get(path + "?platform=windows"); });
    // The override below must come after this wait: once held() is true the request has arrived
    // and its answer is fixed. Set earlier, the override would become the held answer.
    ASSERT_TRUE(waitUntil([&] { return hold->held(); }, 10000));
    // Taken at arrival: an override set now does not change the held answer.
    service.overrideRoute(path, RouteOverride{500, std::string("late")});
    // Other requests, and the next one of the same query, are answered meanwhile.
    httplib::Client other("127.0.0.1", service.port());
    // Sent through a second client because http is still busy with the held request. The 500 shows
    // that the hold takes one request and lets the next one of the same query through.
    auto passing = other.Get(path + "?platform=windows");
    ASSERT_TRUE(passing);
    EXPECT_EQ(passing->status, 500);
    EXPECT_FALSE(held.has_value());
    hold->release();
    client.join();
    ASSERT_TRUE(held.has_value() && *held);
    EXPECT_EQ((*held)->status, 200);
    EXPECT_EQ(json::parse((*held)->body)["status"], "success");
    EXPECT_FALSE(hold->held());
}

TEST_F(FakeServiceTest, AHeldRequestGetsItsOverridesAnswer) {
    // A path with a route and one without.
    for (const std::string path : {"/api/v2/api_check_update.php", "/api/v2/api_new.php"}) {
        // The reverse order of the previous test: the override is there before the request
        // arrives, so the held answer is the override's.
        service.overrideRoute(path, RouteOverride{500, std::string("refused")});
        auto hold = service.holdRoute(path);
        // Atomic because the client thread sets it while the test thread reads it.
        std::atomic<bool> answered = false;
        std::optional<httplib::Result> held;
        std::thread client([&] {
            held = http->Get(path);
            answered = true;
        });
        const bool wasHeld = waitUntil([&] { return hold->held(); }, 10000);
        // Sampled between arrival and release, but checked after the join: an ASSERT that returned
        // here would destroy a joinable std::thread, which ends the whole program.
        const bool answeredWhileHeld = answered;
        hold->release();
        client.join();
        EXPECT_TRUE(wasHeld) << path;
        EXPECT_FALSE(answeredWhileHeld) << path;
        ASSERT_TRUE(held.has_value() && *held) << path;
        EXPECT_EQ((*held)->status, 500) << path;
        EXPECT_EQ((*held)->body, "refused") << path;
    }
}

TEST_F(FakeServiceTest, StoppingReleasesHeldRequests) {
    auto hold = service.holdRoute("/app_config.json");
    std::thread client([&] { http->Get("/app_config.json"); });
    ASSERT_TRUE(waitUntil([&] { return hold->held(); }, 10000));
    service.stop();  // returns: nothing keeps the held request's thread
    // The join can only return once stop() has let the blocked Get end, whatever result that Get
    // reports.
    client.join();
    EXPECT_FALSE(hold->held());
}

TEST_F(FakeServiceTest, RecordsFormsFilesAndHeaders) {
    // The item with a file name is recorded under files, with that name as its value; the one
    // without goes to form with its content.
    httplib::MultipartFormDataItems items = {{"content_id", "7", "", ""}, {"avatar", "PNG", "a.png", "image/png"}};
    service.post("/api/v2/api_upload.php", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(FakeService::envelope(json::object()), "application/json");
    });
    auto res = http->Post("/api/v2/api_upload.php?action=up", items);
    ASSERT_TRUE(res);
    const auto r = service.requestsTo("/api/v2/api_upload.php");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].method, "POST");
    EXPECT_EQ(r[0].queryValue("action"), "up");
    EXPECT_EQ(r[0].form.at("content_id"), "7");
    EXPECT_EQ(r[0].files.at("avatar"), "a.png");

    http->Post("/api/v2/api_upload.php?action=rate", "score=8&content_id=7", "application/x-www-form-urlencoded");
    const auto r2 = service.requestsTo("/api/v2/api_upload.php");
    ASSERT_EQ(r2.size(), 2u);
    EXPECT_EQ(r2[1].form.at("score"), "8");
    // Only action came in the URL. The fields of a urlencoded body belong in form and must not
    // show up in the query as well.
    EXPECT_EQ(r2[1].query.size(), 1u);
}

// No start() here: the fixtures can be read and changed on a service that is not listening.
TEST(FakeServiceData, FixturesComeFromDataFilesAndStayMutable) {
    FakeService service;
    EXPECT_EQ(service.data("user_profile")["days_left"], 42);
    service.data("user_profile")["days_left"] = 1;
    EXPECT_EQ(service.data("user_profile")["days_left"], 1);
    // An unknown name gives an empty object instead of throwing, so a test can fill in a fixture
    // that has no data file.
    EXPECT_TRUE(service.data("no_such_fixture").is_object());
    EXPECT_TRUE(service.data("no_such_fixture").empty());
}

}  // namespace
