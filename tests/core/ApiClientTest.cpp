#include "core/ApiClient.h"
#include "core/ApiException.h"
#include "CoreTestFixture.h"
#include "support/WaitsForPosted.h"

#include <httplib.h>

using nlohmann::json;

namespace {

class ApiClientTest : public CoreServiceTest {
protected:
    void SetUp() override {
        CoreServiceTest::SetUp();
        service.get("/api/v2/api_echo.php", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(FakeService::envelope(json{{"n", 5}, {"r", 5.0}, {"s", "5"}}), "application/json");
        });
        service.post("/api/v2/api_form.php", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(FakeService::envelope(json::object()), "application/json");
        });
        api = std::make_unique<ApiClient>(client.get());
    }
    std::unique_ptr<ApiClient> api;
};

TEST_F(ApiClientTest, PathGoesToBaseAndBodyKeepsNumberKinds) {
    const ApiResponse r = await(api->apiGet(QStringLiteral("/api/v2/api_echo.php")));
    EXPECT_EQ(r.status, 200);
    ASSERT_TRUE(r.map());
    const json& data = (*r.map())["data"];
    EXPECT_TRUE(data["n"].is_number_integer());
    EXPECT_TRUE(data["r"].is_number_float());
    EXPECT_TRUE(data["s"].is_string());
    EXPECT_EQ(r.url.toString(), url("/api/v2/api_echo.php"));
    EXPECT_EQ(service.requestsTo("/api/v2/api_echo.php").size(), 1u);
    EXPECT_EQ(r.header("content-type"), QByteArray("application/json"));
}

TEST_F(ApiClientTest, BaseWithPathOrTrailingSlashJoinsOnce) {
    setApiBaseUrl(url("/"));
    await(api->apiGet(QStringLiteral("/api/v2/api_echo.php")));
    EXPECT_EQ(service.requestsTo("/api/v2/api_echo.php").size(), 1u);
}

TEST_F(ApiClientTest, AbsoluteAddressIsSentUnchanged) {
    // The base points elsewhere; the absolute address still reaches the service.
    FakeService other;
    ASSERT_GT(other.start(), 0);
    setApiBaseUrl(QString::fromStdString(other.baseUrl()));
    await(api->apiGet(url("/api/v2/api_echo.php")));
    EXPECT_EQ(service.requestsTo("/api/v2/api_echo.php").size(), 1u);
    EXPECT_TRUE(other.requestsTo("/api/v2/api_echo.php").empty());
}

TEST_F(ApiClientTest, BearerHeaderOnlyWithTokenAndOnlyToTheApiOrigin) {
    FakeService foreign;
    ASSERT_GT(foreign.start(), 0);
    foreign.get("/file.php",
                [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });

    struct Case {
        const char* name;
        std::optional<QString> token;
        bool toForeign;
        std::string expectedHeader;
    };
    const Case cases[] = {
        {"no token", std::nullopt, false, ""},
        {"empty token", QString(), false, ""},
        {"token", QStringLiteral("tok-1"), false, "Bearer tok-1"},
        {"token, foreign origin", QStringLiteral("tok-1"), true, ""},
    };
    for (const auto& c : cases) {
        resetSessionForTests();
        if (c.token) loginWith(*c.token);
        service.clearRequests();
        foreign.clearRequests();
        if (c.toForeign) {
            await(api->apiGet(QString::fromStdString(foreign.url("/file.php"))));
            ASSERT_EQ(foreign.requests().size(), 1u) << c.name;
            EXPECT_EQ(foreign.requests()[0].authorization, c.expectedHeader) << c.name;
        } else {
            await(api->apiGet(QStringLiteral("/api/v2/api_echo.php")));
            ASSERT_EQ(service.requests().size(), 1u) << c.name;
            EXPECT_EQ(service.requests()[0].authorization, c.expectedHeader) << c.name;
            EXPECT_EQ(service.requests()[0].headers.count("Authorization"), c.expectedHeader.empty() ? 0u : 1u);
        }
    }
}

TEST_F(ApiClientTest, AbsoluteAddressOnTheApiOriginCarriesTheToken) {
    loginWith(QStringLiteral("tok-2"));
    await(api->apiGet(url("/api/v2/api_echo.php")));
    EXPECT_EQ(service.requests().back().authorization, "Bearer tok-2");
}

TEST_F(ApiClientTest, QueryValuesAreFullyEncoded) {
    const QueryParams q = {{QStringLiteral("q"), QStringLiteral("a+b&c=d %/?#")},
                           {QStringLiteral("title"), QStringLiteral("مرد عنکبوتی")},
                           {QStringLiteral("page"), 2},
                           {QStringLiteral("flag"), true},
                           {QStringLiteral("score"), 7.5}};
    await(api->apiGet(QStringLiteral("/api/v2/api_echo.php?action=list"), q));
    const RecordedRequest r = service.requests().back();
    EXPECT_EQ(r.queryValue("action"), "list");
    EXPECT_EQ(r.queryValue("q"), "a+b&c=d %/?#");
    EXPECT_EQ(r.queryValue("title"), "مرد عنکبوتی");
    EXPECT_EQ(r.queryValue("page"), "2");
    EXPECT_EQ(r.queryValue("flag"), "true");
    EXPECT_EQ(r.queryValue("score"), "7.5");
    EXPECT_EQ(r.query.size(), 6u);
}

TEST_F(ApiClientTest, PostBodies) {
    FormData multipart(
        {{QStringLiteral("content_id"), 12}, {QStringLiteral("text"), QStringLiteral("عالی بود & \"خوب\"")}});
    await(api->apiPost(QStringLiteral("/api/v2/api_form.php"), multipart));
    RecordedRequest r = service.requests().back();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.contentType.rfind("multipart/form-data", 0), 0u) << r.contentType;
    EXPECT_EQ(r.form["content_id"], "12");
    EXPECT_EQ(r.form["text"], "عالی بود & \"خوب\"");

    FormData encoded({{QStringLiteral("content_id"), 12}, {QStringLiteral("score"), QStringLiteral("8+1=9&x")}});
    await(api->apiPost(QStringLiteral("/api/v2/api_form.php"), encoded, RequestOptions{kUrlEncodedContentType, {}}));
    r = service.requests().back();
    EXPECT_EQ(r.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(r.form["score"], "8+1=9&x");
    EXPECT_EQ(r.form["content_id"], "12");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("avatar.png"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PNGDATA");
    f.close();
    FormData withFile({{QStringLiteral("name"), QStringLiteral("سارا")}});
    withFile.addFile(
        FilePart{QStringLiteral("avatar"), QStringLiteral("avatar.png"), QStringLiteral("image/png"), {}, path});
    await(api->apiPost(QStringLiteral("/api/v2/api_form.php"), withFile));
    r = service.requests().back();
    EXPECT_EQ(r.files["avatar"], "avatar.png");
    EXPECT_EQ(r.form["name"], "سارا");
    EXPECT_EQ(r.fileContents["avatar"], "PNGDATA");

    // A file part cannot travel url-encoded, and a missing file is refused before sending.
    const auto before = service.requests().size();
    EXPECT_TRUE(failureOf<HttpException>(
        api->apiPost(QStringLiteral("/api/v2/api_form.php"), withFile, RequestOptions{kUrlEncodedContentType, {}})));
    FormData missing;
    missing.addFile(FilePart{QStringLiteral("avatar"),
                             QStringLiteral("a.png"),
                             QStringLiteral("image/png"),
                             {},
                             dir.filePath(QStringLiteral("none.png"))});
    EXPECT_TRUE(failureOf<HttpException>(api->apiPost(QStringLiteral("/api/v2/api_form.php"), missing)));
    EXPECT_EQ(service.requests().size(), before);
}

// A request that changes something, whose connection drops once the service has
// read it, is sent once and fails; the user decides whether to send it again.
// Its connection was kept alive by an earlier answer, where the network layer
// would resend on its own.
TEST_F(ApiClientTest, ADroppedPostIsNeverSentAgain) {
    for (const bool urlEncoded : {false, true}) {
        SCOPED_TRACE(urlEncoded ? "url-encoded" : "multipart");
        service.clearOverrides();
        await(api->apiGet(QStringLiteral("/api/v2/api_echo.php")));  // a kept-alive connection
        service.clearRequests();
        service.overrideRoute("/api/v2/api_form.php", RouteOverride::dropped());
        const RequestOptions options = urlEncoded ? RequestOptions{kUrlEncodedContentType, {}} : RequestOptions{};
        auto sent = api->apiPost(QStringLiteral("/api/v2/api_form.php"),
                                 FormData({{QStringLiteral("message"), QStringLiteral("سلام")}}), options);
        EXPECT_TRUE(failureOf<HttpException>(sent));
        // Room for a resend to arrive, were one made: the next request comes after it on the same client.
        service.clearOverrides();
        await(api->apiGet(QStringLiteral("/api/v2/api_echo.php")));
        ASSERT_EQ(service.requestsTo("/api/v2/api_form.php").size(), 1u);
        EXPECT_EQ(service.requestsTo("/api/v2/api_form.php")[0].form["message"], "سلام");
    }
    // A read that drops may be asked again: it changes nothing.
    service.overrideRoute("/api/v2/api_echo.php", RouteOverride::dropped());
    EXPECT_TRUE(failureOf<HttpException>(api->apiGet(QStringLiteral("/api/v2/api_echo.php"))));
}

TEST_F(ApiClientTest, BodiesThatAreEmptyNullOrNotJson) {
    struct Case {
        const char* name;
        std::string body;
        bool present;  // body optional engaged
        bool hasBody;
    };
    const Case cases[] = {
        {"empty", "", false, false},
        {"null", "null", true, false},
        {"not json", "<html>502</html>", false, false},
        {"list", "[1,2]", true, true},
        {"object", "{\"status\":\"success\"}", true, true},
    };
    for (const auto& c : cases) {
        service.overrideRoute("/api/v2/api_echo.php", RouteOverride{200, c.body, "text/html"});
        const ApiResponse r = await(api->apiGet(QStringLiteral("/api/v2/api_echo.php")));
        EXPECT_EQ(r.body.has_value(), c.present) << c.name;
        EXPECT_EQ(r.hasBody(), c.hasBody) << c.name;
        EXPECT_EQ(r.rawBody.toStdString(), c.body) << c.name;
    }
}

TEST_F(ApiClientTest, StatusOutsideSuccessRangeFailsWithTheAnswer) {
    service.overrideRoute("/api/v2/api_echo.php", RouteOverride{500, FakeService::failure("boom")});
    const auto e = failureOf<HttpException>(api->apiGet(QStringLiteral("/api/v2/api_echo.php")));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind(), HttpException::Kind::badStatus);
    EXPECT_EQ(e->status(), 500);
    ASSERT_TRUE(e->response().map());
    EXPECT_EQ((*e->response().map())["message"], "boom");

    // apiGetChecked lets the client's error through unchanged.
    EXPECT_TRUE(failureOf<HttpException>(api->apiGetChecked(QStringLiteral("/api/v2/api_echo.php"))));
}

TEST_F(ApiClientTest, ConnectionFailuresAndTimeouts) {
    // Nothing listens on the port of a stopped service.
    FakeService gone;
    ASSERT_GT(gone.start(), 0);
    const std::string goneUrl = gone.url("/x.php");
    gone.stop();
    auto refused = failureOf<HttpException>(api->apiGet(QString::fromStdString(goneUrl)));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), HttpException::Kind::connection);

    client->setOptions(HttpClientOptions{2000, 300});
    service.overrideRoute("/api/v2/api_echo.php",
                          RouteOverride{std::nullopt, std::nullopt, "application/json", 0, true});
    auto f = api->apiGet(QStringLiteral("/api/v2/api_echo.php"));
    settle(f, 5000);
    auto timedOut = failureOf<HttpException>(f);
    ASSERT_TRUE(timedOut);
    EXPECT_EQ(timedOut->kind(), HttpException::Kind::receiveTimeout);
    EXPECT_TRUE(timedOut->isTimeout());

    // Not an http(s) address: refused without sending.
    auto bad = failureOf<HttpException>(api->apiGet(QStringLiteral("httpx://example.org/a")));
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->kind(), HttpException::Kind::invalidRequest);
}

TEST_F(ApiClientTest, SharedClientTimesOutAfterFifteenSeconds) {
    auto shared = createHttpClient();
    EXPECT_EQ(shared->options().connectTimeoutMs, 15000);
    EXPECT_EQ(shared->options().receiveTimeoutMs, 15000);
    service.overrideRoute("/api/v2/api_echo.php",
                          RouteOverride{std::nullopt, std::nullopt, "application/json", 0, true});
    QElapsedTimer t;
    t.start();
    auto f = shared->get(QStringLiteral("/api/v2/api_echo.php"));
    settle(f, 25000);
    const auto e = failureOf<HttpException>(f);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind(), HttpException::Kind::receiveTimeout);
    EXPECT_GE(t.elapsed(), 14500);
    EXPECT_LE(t.elapsed(), 20000);
}

TEST_F(ApiClientTest, TokenExpiredClearsTheSessionOnce) {
    loginWith(QStringLiteral("tok-3"));
    const int before = sessionRevision();
    const std::string expired = json{{"status", "error"}, {"code", "token_expired"}, {"message", "expired"}}.dump();
    service.overrideRoute("/api/v2/api_echo.php", RouteOverride{200, expired});

    auto first = api->apiGet(QStringLiteral("/api/v2/api_echo.php"));
    auto second = api->apiGet(QStringLiteral("/api/v2/api_echo.php"));
    const ApiResponse r1 = await(first);
    await(second);
    ASSERT_TRUE(waitUntil([&] { return !keyring->stored(kSessionTokenKey); }));
    deliverPostedEvents();  // what either answer set off has run
    // The answer still reaches its caller.
    ASSERT_TRUE(r1.map());
    EXPECT_EQ((*r1.map())["code"], "token_expired");
    EXPECT_FALSE(hasSessionToken());
    EXPECT_EQ(sessionRevision(), before + 1);
    EXPECT_FALSE(keyring->stored(kSessionTokenKey));

    // With no token held, the same answer clears nothing.
    await(api->apiGet(QStringLiteral("/api/v2/api_echo.php")));
    deliverPostedEvents();
    EXPECT_EQ(sessionRevision(), before + 1);
}

// Only the origin that was sent the token held now may end the session.
TEST_F(ApiClientTest, TokenExpiredFromAnotherOriginOrForAnOlderTokenEndsNothing) {
    const std::string expired = json{{"status", "error"}, {"code", "token_expired"}}.dump();
    FakeService foreign;
    ASSERT_GT(foreign.start(), 0);
    foreign.get("/api/v2/api_echo.php", [expired](const httplib::Request&, httplib::Response& res) {
        res.set_content(expired, "application/json");
    });
    loginWith(QStringLiteral("tok-5"));
    const int before = sessionRevision();
    await(api->apiGet(QString::fromStdString(foreign.url("/api/v2/api_echo.php"))));
    deliverPostedEvents();
    EXPECT_TRUE(hasSessionToken());
    EXPECT_EQ(sessionRevision(), before);

    // An answer to a request that carried the token before the current one.
    service.overrideRoute("/api/v2/api_echo.php", RouteOverride{200, expired});
    auto hold = service.holdRoute("/api/v2/api_echo.php");
    auto old = api->apiGet(QStringLiteral("/api/v2/api_echo.php"));
    ASSERT_TRUE(waitUntil([&] { return hold->held(); }));
    loginWith(QStringLiteral("tok-6"));
    const int afterLogin = sessionRevision();
    hold->release();
    await(old);
    deliverPostedEvents();
    EXPECT_EQ(sessionToken().value_or(QString()), QStringLiteral("tok-6"));
    EXPECT_EQ(sessionRevision(), afterLogin);

    // The origin that was sent the token held now: the session ends.
    await(api->apiGet(QStringLiteral("/api/v2/api_echo.php")));
    EXPECT_TRUE(waitUntil([] { return !hasSessionToken(); }));
}

TEST_F(ApiClientTest, OtherCodesDoNotClearTheSession) {
    loginWith(QStringLiteral("tok-4"));
    for (const json& body :
         {json{{"status", "error"}, {"code", "other"}}, json{{"code", 5}}, json{{"status", "error"}}}) {
        service.overrideRoute("/api/v2/api_echo.php", RouteOverride{200, body.dump()});
        await(api->apiGet(QStringLiteral("/api/v2/api_echo.php")));
    }
    EXPECT_TRUE(hasSessionToken());
}

TEST_F(ApiClientTest, GetCheckedReturnsTheWholeBodyOrThrowsItsMessage) {
    const json body = await(api->apiGetChecked(QStringLiteral("/api/v2/api_echo.php"), {{QStringLiteral("page"), 1}}));
    EXPECT_EQ(body["status"], "success");
    EXPECT_TRUE(body.contains("data"));

    const std::string failures[] = {
        FakeService::failure("nope"), R"({"status":"Success"})", R"({"status":true})", "null", "", "[]", "not json"};
    for (const auto& f : failures) {
        service.overrideRoute("/api/v2/api_echo.php", RouteOverride{200, f});
        const auto e = failureOf<ApiException>(api->apiGetChecked(QStringLiteral("/api/v2/api_echo.php")));
        ASSERT_TRUE(e) << f;
        EXPECT_EQ(e->message(), QStringLiteral("Request to /api/v2/api_echo.php failed")) << f;
        EXPECT_EQ(e->toString(), QStringLiteral("ApiException(-): Request to /api/v2/api_echo.php failed"));
    }
}

TEST_F(ApiClientTest, EnvelopeHelpers) {
    ApiResponse r;
    r.body = json{{"status", "error"}, {"message", "پیام سرور"}};
    EXPECT_FALSE(isSuccessEnvelope(r));
    EXPECT_EQ(envelopeMessageOr(r, QStringLiteral("fallback")), QStringLiteral("پیام سرور"));
    r.body = json{{"status", "success"}, {"message", 5}};
    EXPECT_TRUE(isSuccessEnvelope(r));
    EXPECT_EQ(envelopeMessageOr(r, QStringLiteral("fallback")), QStringLiteral("fallback"));
    r.body.reset();
    EXPECT_EQ(envelopeMessageOr(r, QStringLiteral("fallback")), QStringLiteral("fallback"));
}

TEST_F(ApiClientTest, DeepOrOversizedAnswersFailAsApiException) {
    const QString path = QStringLiteral("/api/v2/api_echo.php");
    // About 60,000 levels in `message`: copying or writing such a value would exhaust the stack.
    const std::string deep =
        R"({"status":"error","message":)" + std::string(60000, '[') + std::string(60000, ']') + "}";
    service.overrideRoute(path.toStdString(), RouteOverride{200, deep});
    auto tooDeep = failureOf<ApiException>(api->apiGet(path));
    ASSERT_TRUE(tooDeep);
    EXPECT_TRUE(tooDeep->message().contains(QStringLiteral("nested too deeply"))) << tooDeep->message().toStdString();
    EXPECT_TRUE(failureOf<ApiException>(api->apiGetChecked(path)));

    // An ordinary answer still passes after it.
    service.clearOverride(path.toStdString());
    EXPECT_TRUE(await(api->apiGet(path)).map());

    // Beyond the size limit the answer is refused before it is decoded; up to it, it passes.
    client->setOptions(HttpClientOptions{2000, 2000, 4096});
    const std::string big = FakeService::envelope(json{{"s", std::string(5000, 'x')}});
    service.overrideRoute(path.toStdString(), RouteOverride{200, big});
    auto tooLarge = failureOf<ApiException>(api->apiGet(path));
    ASSERT_TRUE(tooLarge);
    EXPECT_TRUE(tooLarge->message().contains(QStringLiteral("too large"))) << tooLarge->message().toStdString();
    service.overrideRoute(path.toStdString(), RouteOverride{200, FakeService::envelope(json{{"s", "small"}})});
    EXPECT_TRUE(await(api->apiGet(path)).map());
}

TEST_F(ApiClientTest, UpperCaseSchemeIsAnAbsoluteAddress) {
    FakeService other;
    ASSERT_GT(other.start(), 0);
    setApiBaseUrl(QString::fromStdString(other.baseUrl()));
    QString upper = url("/api/v2/api_echo.php");
    upper.replace(0, 4, QStringLiteral("HTTP"));
    const ApiResponse r = await(api->apiGet(upper));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(service.requestsTo("/api/v2/api_echo.php").size(), 1u);
    EXPECT_TRUE(other.requests().empty());
}

}  // namespace

namespace {

TEST_F(ApiClientTest, EachKindOfAnswerHasItsOwnBound) {
    // Each bound keeps a wide margin over what the service sends, and stays in
    // hundreds of kilobytes for a list, a detail and the home feed.
    struct Bound {
        const char* path;
        qint64 sample;  // the service's own answer, about
    };
    const Bound bounds[] = {
        {"/api/v2/api_movies.php", 7 << 10},
        {"/api/v2/api_detail.php", 2 << 10},
        {"/api/v2/api_search.php", 13 << 10},
        {"/api/v2/api_boxoffice.php", 2 << 10},
    };
    for (const Bound& b : bounds) {
        const qint64 bound = apiAnswerLimit(QString::fromLatin1(b.path));
        EXPECT_GE(bound, 16 * b.sample) << b.path;
        EXPECT_LE(bound, qint64(512) << 10) << b.path;
        // Just under the bound it is taken whole; just over it is refused.
        const std::string under = FakeService::envelope(json{{"s", std::string(size_t(bound) - 64, 'x')}});
        service.overrideRoute(b.path, RouteOverride{200, under});
        const ApiResponse taken = await(api->apiGet(QString::fromLatin1(b.path)));
        ASSERT_TRUE(taken.map()) << b.path;
        const std::string over = FakeService::envelope(json{{"s", std::string(size_t(bound) + 1, 'x')}});
        service.overrideRoute(b.path, RouteOverride{200, over});
        auto refused = failureOf<ApiException>(api->apiGet(QString::fromLatin1(b.path)));
        ASSERT_TRUE(refused) << b.path;
        EXPECT_TRUE(refused->message().contains(QStringLiteral("too large"))) << refused->message().toStdString();
    }
    // A login answer is one small object.
    EXPECT_LT(apiAnswerLimit(QStringLiteral("/api/v2/api_login_check.php")),
              apiAnswerLimit(QStringLiteral("/api/v2/api_search.php")));
}

TEST_F(ApiClientTest, LargeAnswerIsDecodedWholeAndAnUnreadableOneHasNoBody) {
    const QString path = QStringLiteral("/api/v2/api_echo.php");
    json items = json::array();
    for (int i = 0; i < 5000; ++i) items.push_back(json{{"id", i}, {"title", "t" + std::to_string(i)}, {"r", 7.5}});
    const std::string body = FakeService::envelope(items);
    ASSERT_GT(qint64(body.size()), kDecodeOffMainThreadBytes);
    service.overrideRoute(path.toStdString(), RouteOverride{200, body});
    const ApiResponse r = await(api->apiGet(path));
    ASSERT_TRUE(r.map());
    const json& data = (*r.map())["data"];
    ASSERT_EQ(data.size(), 5000u);
    EXPECT_EQ(data[4999]["id"], 4999);
    EXPECT_TRUE(data[5]["r"].is_number_float());

    service.overrideRoute(path.toStdString(), RouteOverride{200, body.substr(0, body.size() - 1)});
    const ApiResponse cut = await(api->apiGet(path));
    EXPECT_EQ(cut.status, 200);
    EXPECT_FALSE(cut.body.has_value());
}

TEST_F(ApiClientTest, AnswerThatNeverEndsFailsByTheTotalDeadline) {
    const QString path = QStringLiteral("/api/v2/api_echo.php");
    // A byte every 50 ms keeps the receive time-out from ever firing.
    RouteOverride endless{200, std::nullopt};
    endless.trickleEveryMs = 50;
    service.overrideRoute(path.toStdString(), endless);
    HttpClientOptions options{2000, 2000};
    options.totalTimeoutMs = 1500;
    client->setOptions(options);
    QFuture<ApiResponse> f = api->apiGet(path);
    auto failure = failureOf<HttpException>(f, 20000);
    ASSERT_TRUE(failure) << "still pending: " << !f.isFinished();
    // Named as the deadline it is, not as a silence.
    EXPECT_EQ(failure->kind(), HttpException::Kind::deadline);
    EXPECT_TRUE(failure->isTimeout());
    EXPECT_TRUE(failure->toString().contains(QStringLiteral("total deadline"))) << failure->toString().toStdString();
    EXPECT_FALSE(failure->toString().contains(QStringLiteral("receive timeout")));
}

// A transport failure names scheme, host and path: never user information, a port or a signed query.
TEST_F(ApiClientTest, TransportFailuresNameOnlySchemeHostAndPath) {
    FakeService gone;
    ASSERT_GT(gone.start(), 0);
    const std::string port = std::to_string(gone.port());
    gone.stop();
    const QString address = QString::fromStdString("http://user:secret@127.0.0.1:" + port + "/x.php?sig=abc#f");
    const auto refused = failureOf<HttpException>(api->apiGet(address));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), HttpException::Kind::connection);
    const QString text = refused->toString();
    EXPECT_TRUE(text.contains(QStringLiteral("http://127.0.0.1/x.php"))) << text.toStdString();
    for (const char* secret : {"user", "secret", "sig=", "abc"})
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret;
    EXPECT_FALSE(text.contains(QString::fromStdString(port))) << text.toStdString();
}

}  // namespace
