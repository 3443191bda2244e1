/*
 * Resolves link ids to download addresses through DownloadLinksService, which works over
 * DownloadLinksApi and the fixture's HTTP client, against the local service. A resolution ends
 * either in an address or in an exception whose message the user can be shown, and the tests check
 * both ends. Signing in comes first in each test, because the request carries the session's token.
 * Failures are provoked by overriding the answer of the one download route while the requested
 * link stays the same.
 */
#include "core/UserErrorText.h"
#include "SampleLinkTitles.h"

#include "core/ApiException.h"
#include "core/CoreTestFixture.h"
#include "features/player/links/DownloadLinksApi.h"

using namespace player;

namespace {

// The local service with the sample titles and the link API over it.
class DownloadLinksApiTest : public CoreServiceTest {
protected:
    void SetUp() override {
        CoreServiceTest::SetUp();
        // The sample titles must be in place before a test asks for a link: ids such as 10013 are
        // looked up among them.
        service.data("catalogue/titles") = nlohmann::json{{"items", sampleLinkTitles()}};
        api = std::make_unique<DownloadLinksApi>(client.get());
        linksService = std::make_unique<DownloadLinksService>(api.get());
    }
    // The service is built on a raw pointer to the API object, so the API is declared first and
    // destroyed last.
    std::unique_ptr<DownloadLinksApi> api;
    std::unique_ptr<DownloadLinksService> linksService;
};

TEST_F(DownloadLinksApiTest, ResolvesALinkWithTheSession) {
    loginWith("sample-token");
    const QString address = await(linksService->fetchDownloadUrl(10013));
    EXPECT_EQ(address, url("/media/video/sample_4k.mkv"));  // named by the link's quality
    const auto reqs = service.requestsTo("/api/v2/api_download.php");
    // Counted before the second resolution below, which would add a request of its own; the
    // assertion also guards the access to reqs[0].
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].queryValue("link_id"), "10013");
    EXPECT_EQ(reqs[0].authorization, "Bearer sample-token");
    EXPECT_EQ(await(linksService->fetchDownloadUrl(10011)), url("/media/video/sample_720p.mkv"));
}

TEST_F(DownloadLinksApiTest, FailuresBecomeApiExceptions) {
    loginWith("sample-token");
    // No override is set yet, so this text is the local service's own refusal of an id it has no
    // link for.
    EXPECT_EQ(apiFailure(linksService->fetchDownloadUrl(99))->message(), QStringLiteral("لینک مورد نظر یافت نشد"));

    struct Case {
        const char* name;
        std::string body;
        QString message;
    };
    // The rows keep HTTP status 200, so the body alone decides. A message from the server wins
    // over the fallback text, and a numeric one is turned into its digits, 404 into "404".
    const Case cases[] = {
        {"empty body", "", "Empty response"},
        {"null body", "null", "Empty response"},
        {"other status without message", R"({"status":"error"})", "Download request failed"},
        {"null message", R"({"status":"error","message":null})", "Download request failed"},
        {"numeric message", R"({"status":"error","message":404})", "404"},
        {"not an object", R"([1,2])", "Download request failed"},
        // A success must carry an absolute http(s) address: nothing else reaches a downloader or program.
        {"success without address", R"({"status":"success"})", kRefusedAddressText},
        {"success with empty address", R"({"status":"success","download_url":""})", kRefusedAddressText},
        {"option-like address", R"({"status":"success","download_url":"--output=/etc/passwd"})", kRefusedAddressText},
        {"local file", R"({"status":"success","download_url":"file:///etc/passwd"})", kRefusedAddressText},
        {"relative", R"({"status":"success","download_url":"/files/a.mkv"})", kRefusedAddressText},
        {"ftp", R"({"status":"success","download_url":"ftp://dl.example.com/a.mkv"})", kRefusedAddressText},
        {"number", R"({"status":"success","download_url":5})", kRefusedAddressText},
    };
    for (const auto& c : cases) {
        service.overrideRoute("/api/v2/api_download.php", RouteOverride{200, c.body});
        const auto e = apiFailure(linksService->fetchDownloadUrl(10013));
        // Stops at the first row that yields no exception, since the message is read through the
        // optional right after.
        ASSERT_TRUE(e.has_value()) << c.name;
        EXPECT_EQ(e->message(), c.message) << c.name;
    }
    // The file name keeps its capital A while scheme and host are lowered: paths can be
    // case-sensitive, those two are not.
    service.overrideRoute("/api/v2/api_download.php",
                          RouteOverride{200, R"({"status":"success","download_url":"HTTPS://CDN.Example.com/A.mkv"})"});
    // Handed on as the engine and the programs can open it: lower-case scheme and host.
    EXPECT_EQ(await(linksService->fetchDownloadUrl(10013)), QStringLiteral("https://cdn.example.com/A.mkv"));

    // The same body with status 200 gave "Download request failed" above; with 500 the failure
    // surfaces as an HttpException instead.
    service.overrideRoute("/api/v2/api_download.php", RouteOverride{500, R"({"status":"error"})"});
    EXPECT_TRUE(failureOf<HttpException>(linksService->fetchDownloadUrl(10013)).has_value());
}

}  // namespace
