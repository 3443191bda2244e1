/*
 * Checks the logic behind a title's header: which trailer can be played, how the watchlist mark
 * follows the server, and how ratings and access checks end. The state object announces results
 * through signals, which the tests collect, while a rating is returned as a future. A watchlist
 * toggle flips the mark before the request is answered and undoes it on failure, so those tests
 * hold the answer back at the test service to see the time in between. The session set before a
 * call decides whether a request is sent and which message comes back. Layout and label helpers
 * are checked alone, without the service.
 */
#include "features/catalogue/detail/DetailHeaderState.h"
#include "core/UserErrorText.h"
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/detail/DetailHeader.h"
#include "support/WaitsForAnswers.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

using namespace catalogue;

using nlohmann::json;

namespace {

TEST(TrailerStateTest, ThreeStatesAndOnlyWebAddressesPlay) {
    struct Case {
        json raw;
        TrailerState state;
    } cases[] = {
        {json::object(), TrailerState::unavailable},
        {json{{"trailer_url", ""}}, TrailerState::unavailable},
        {json{{"has_trailer", true}}, TrailerState::locked},
        {json{{"has_trailer", true}, {"trailer_url", " "}}, TrailerState::locked},
        {json{{"trailer_url", "http://cdn.example/t.mp4"}}, TrailerState::playable},
        {json{{"has_trailer", false}, {"trailer_url", "HTTPS://cdn.example/t.mp4"}}, TrailerState::playable},
        {json{{"has_trailer", true}, {"trailer_url", "rtmp://cdn.example/t"}}, TrailerState::unavailable},
        {json{{"trailer_url", "file:///etc/passwd"}}, TrailerState::unavailable},
        {json{{"trailer_url", "/media/t.mp4"}}, TrailerState::unavailable},
        {json{{"trailer_url", "http:///t.mp4"}}, TrailerState::unavailable},
    };
    for (const auto& c : cases) EXPECT_EQ(trailerState(ContentRef(c.raw)), c.state) << c.raw.dump();

    const json args = trailerPlayerArguments(ContentRef(json{
        {"title_en", "Iron"}, {"trailer_url", "http://x/t.mp4"}, {"backdrop", "http://x/b.jpg"}, {"poster", "p"}}));
    EXPECT_EQ(args["url"], "http://x/t.mp4");
    EXPECT_EQ(args["title"], "تریلر: Iron");
    EXPECT_EQ(args["backdropUrl"], "http://x/b.jpg");
    EXPECT_EQ(args["contentId"], 0);
    EXPECT_EQ(args["linkId"], 0);
    // The title has a poster, yet the player gets none; only the backdrop is passed on.
    EXPECT_EQ(args["posterUrl"], "");
    EXPECT_EQ(args["startPositionSeconds"], 0);
}

TEST(DetailHeaderLayoutTest, BackdropHeightsAndLabels) {
    // On a tablet the height is 0.85 of the given size with a floor of 550: 1000 gives 850, while
    // 600 would give 510 and is raised. The desktop case is 0.75 of 1200, and the mobile case
    // stays at 550 for the same 1200.
    EXPECT_EQ(backdropHeightFor(DeviceType::tablet, 1000), 850);
    EXPECT_EQ(backdropHeightFor(DeviceType::tablet, 600), 550);
    EXPECT_EQ(backdropHeightFor(DeviceType::desktop, 1200), 900);
    EXPECT_EQ(backdropHeightFor(DeviceType::mobile, 1200), 550);
    // With a scale of 1.5 the height is rounded to whole device pixels: 777 * 0.85 * 1.5 is
    // 990.675, rounded to 991, which is about 660.67 after dividing back.
    EXPECT_DOUBLE_EQ(backdropHeightFor(DeviceType::tablet, 777, 1.5), std::round(777 * 0.85 * 1.5) / 1.5);
    EXPECT_EQ(top250BadgeText(12), QStringLiteral("12 / ۲۵۰"));
    // An empty rating is replaced as a whole, so no "/10" follows it.
    EXPECT_EQ(ratingBadgeLabel(""), "N/A");
    EXPECT_EQ(ratingBadgeLabel("7.5"), "7.5/10");
}

class DetailHeaderStateTest : public CatalogueTest {
protected:
    // One received message signal: its text and how long it is to be shown, in milliseconds.
    struct Message {
        QString text;
        int ms;
    };
    // The JSON is taken by value, so adding the id leaves the caller's object alone and one set of
    // keys can serve several headers. The lambda writes into the fixture, which outlives the
    // returned state because that belongs to the test body.
    std::unique_ptr<DetailHeaderState> header(qint64 id, json extra = json::object()) {
        extra["id"] = id;
        auto s = std::make_unique<DetailHeaderState>(ContentRef(extra), appAccount(), appWatchlist());
        QObject::connect(s.get(), &DetailHeaderState::message, [this](const QString& t, int ms) {
            messages.push_back({t, ms});
        });
        return s;
    }
    // In order of arrival, so a test can read the first message by index and use the size to prove
    // that nothing more was said.
    std::vector<Message> messages;
};

TEST_F(DetailHeaderStateTest, WithoutASessionNothingIsSent) {
    auto s = header(1001);
    s->checkInWatchlist();
    // The check has to end by itself even without a session, or the header would stay in its
    // checking state.
    ASSERT_TRUE(waitUntil([&] { return !s->watchlistChecking(); }));
    EXPECT_FALSE(s->inWatchlist());
    s->toggleWatchlistFromHeader();
    ASSERT_TRUE(waitUntil([&] { return !messages.empty(); }));
    EXPECT_EQ(messages[0].text, headertexts::kWatchlistNeedsLogin);
    EXPECT_EQ(messages[0].ms, 4000);
    EXPECT_FALSE(s->inWatchlist());
    // The missing session is reported in the future's result, so the caller can tell it from a
    // failed request.
    auto rated = s->rateTitleFromHeader(6);
    ASSERT_TRUE(waitForFuture(rated));
    EXPECT_EQ(rated.result(), HeaderRateOutcome::needsLogin);
    // These three paths prove that the session is tested before anything is sent, not that the
    // server refused.
    EXPECT_TRUE(service.requestsTo("/api/v2/api_watchlist_get.php").empty());
    EXPECT_TRUE(service.requestsTo("/api/v2/api_watchlist_toggle.php").empty());
    EXPECT_TRUE(service.requestsTo("/api/v2/api_rate.php").empty());
}

TEST_F(DetailHeaderStateTest, OptimisticMarkWithRollback) {
    loginWith("vip-token");
    auto s = header(1001);
    s->checkInWatchlist();
    ASSERT_TRUE(waitUntil([&] { return !s->watchlistChecking(); }));
    // The repository's revision is compared before and after, and one successful toggle must raise
    // it by exactly one.
    const int before = AppServices::instance().watchlistRepository->revision();

    auto toggle = service.holdRoute("/api/v2/api_watchlist_toggle.php");
    s->toggleWatchlistFromHeader();
    ASSERT_TRUE(waitUntil([&] { return s->inWatchlist(); }));  // flipped before the answer
    // Once the request is held, the server has it but the state has no answer. The mark already
    // set and the absence of messages at this point show that the flip did not wait for the
    // server.
    ASSERT_TRUE(waitUntil([&] { return toggle->held(); }, 10000));
    EXPECT_TRUE(s->inWatchlist());
    EXPECT_TRUE(messages.empty());
    toggle->release();
    ASSERT_TRUE(waitUntil([&] { return !messages.empty(); }, 10000));
    EXPECT_TRUE(s->inWatchlist());
    EXPECT_EQ(messages[0].ms, 2000);
    EXPECT_EQ(AppServices::instance().watchlistRepository->revision(), before + 1);

    // A failed toggle is undone, and the user is told in Persian.
    service.overrideRoute("/api/v2/api_watchlist_toggle.php", RouteOverride{500, "{}"});
    // The hold works together with the override above, so the error is also kept back until it is
    // released.
    auto failing = service.holdRoute("/api/v2/api_watchlist_toggle.php");
    s->toggleWatchlistFromHeader();
    // The title is on the list by now, so this toggle removes it and the mark goes off first.
    ASSERT_TRUE(waitUntil([&] { return !s->inWatchlist(); }));
    ASSERT_TRUE(waitUntil([&] { return failing->held(); }, 10000));
    EXPECT_FALSE(s->inWatchlist());
    // Still just the message from the successful toggle; the failure is not announced before its
    // answer.
    EXPECT_EQ(messages.size(), 1u);
    failing->release();
    // The rollback returns to the value before the tap, which is on.
    ASSERT_TRUE(waitUntil([&] { return s->inWatchlist(); }, 10000));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, kConnectionErrorText);
    EXPECT_EQ(logLines.filter("Watchlist toggle error: ").size(), 1);
}

TEST_F(DetailHeaderStateTest, QuickTapsEndWhereTheServerIs) {
    loginWith("vip-token");
    auto s = header(1002);
    s->checkInWatchlist();
    ASSERT_TRUE(waitUntil([&] { return !s->watchlistChecking(); }));
    // A second tap while a toggle runs is ignored: one request, the mark as the server reports it.
    auto toggle = service.holdRoute("/api/v2/api_watchlist_toggle.php");
    s->toggleWatchlistFromHeader();
    ASSERT_TRUE(waitUntil([&] { return s->inWatchlist(); }));
    ASSERT_TRUE(waitUntil([&] { return toggle->held(); }, 10000));
    // The mark must not flip back here, although a toggle taken on its own would turn it off.
    s->toggleWatchlistFromHeader();
    EXPECT_TRUE(s->inWatchlist());
    toggle->release();
    ASSERT_TRUE(waitUntil([&] { return messages.size() == 1; }, 10000));
    // Gives a wrongly sent second request time to show up before the requests are counted.
    ASSERT_TRUE(waitForAnswersHandled());
    EXPECT_EQ(service.requestsTo("/api/v2/api_watchlist_toggle.php").size(), 1u);
    EXPECT_TRUE(s->inWatchlist());
    // Asks the repository as well, so the header's mark is compared with an answer that does not
    // come from the header.
    EXPECT_TRUE(await(AppServices::instance().watchlistRepository->isInWatchlist(1002)));

    // A failed toggle ends where the server is (still on the list).
    service.overrideRoute("/api/v2/api_watchlist_toggle.php", RouteOverride{500, "{}"});
    auto failing = service.holdRoute("/api/v2/api_watchlist_toggle.php");
    s->toggleWatchlistFromHeader();
    ASSERT_TRUE(waitUntil([&] { return !s->inWatchlist(); }));
    ASSERT_TRUE(waitUntil([&] { return failing->held(); }, 10000));
    s->toggleWatchlistFromHeader();  // ignored while the first runs
    EXPECT_FALSE(s->inWatchlist());
    failing->release();
    ASSERT_TRUE(waitUntil([&] { return s->inWatchlist(); }, 10000));
    ASSERT_TRUE(waitForAnswersHandled());
    EXPECT_TRUE(s->inWatchlist());
    // The count runs over the whole test: one successful toggle and one failed. Neither of the
    // ignored taps added a request.
    EXPECT_EQ(service.requestsTo("/api/v2/api_watchlist_toggle.php").size(), 2u);
}

TEST_F(DetailHeaderStateTest, LockedTrailerAccessCheck) {
    const json locked{{"has_trailer", true}, {"trailer_url", ""}};
    // The session decides the message for the same locked trailer: none asks for a login, a free
    // account is told it needs VIP, and a VIP account passes the check but finds no address to
    // play.
    struct Case {
        QString token;
        QString text;
    } cases[] = {
        {"", headertexts::kTrailerNeedsLogin},
        {"free-token", headertexts::kTrailerVipOnly},
        {"vip-token", headertexts::kTrailerUnavailable},
    };
    for (const auto& c : cases) {
        // Each row starts without a session, otherwise the first row, with its empty token, could
        // inherit an earlier login.
        resetSessionForTests();
        if (!c.token.isEmpty()) loginWith(c.token);
        messages.clear();
        auto s = header(1002, locked);
        bool sawBusy = false;
        // The busy flag is sampled inside the signal because it is off again by the end. It must
        // go on during playTrailer itself, since sawBusy is tested right after the call.
        QObject::connect(s.get(), &DetailHeaderState::changed, [&] { sawBusy = sawBusy || s->trailerBusy(); });
        s->playTrailer();
        EXPECT_TRUE(sawBusy);
        ASSERT_TRUE(waitUntil([&] { return !messages.empty(); }));
        EXPECT_FALSE(s->trailerBusy());
        EXPECT_EQ(messages[0].text, c.text) << c.token.toStdString();
        EXPECT_EQ(messages[0].ms, 2000);
    }
    // The last row's VIP session is still active, so the only thing that changes is the failing
    // profile request. It gets its own message and is not mistaken for a missing subscription.
    service.overrideRoute("/api/v2/api_user_profile.php", RouteOverride{500, "{}"});
    messages.clear();
    auto s = header(1002, locked);
    s->playTrailer();
    ASSERT_TRUE(waitUntil([&] { return !messages.empty(); }));
    EXPECT_EQ(messages[0].text, headertexts::kTrailerCheckFailed);
    EXPECT_EQ(logLines.filter("Trailer access check error: ").size(), 1);
    // None of the locked cases above may have opened the player.
    EXPECT_TRUE(playerArguments.empty());
}

TEST_F(DetailHeaderStateTest, PlayableTrailerOpensThePlayerAndOthersDoNot) {
    auto playable = header(1001, json{{"trailer_url", "http://x/t.mp4"}, {"title_en", "A"}});
    std::vector<json> opened;
    QObject::connect(playable.get(), &DetailHeaderState::playerRequested, [&](const json& a) { opened.push_back(a); });
    // The address is known, so no session is needed and the request for the player is emitted
    // during the call, without a wait.
    playable->playTrailer();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["url"], "http://x/t.mp4");

    // The flag is set but the address is not a web address. Both ways to the player are tried, so
    // the address must be checked in openTrailerPlayer too and not just in playTrailer.
    auto odd = header(1004, json{{"has_trailer", true}, {"trailer_url", "javascript:alert(1)"}});
    QObject::connect(odd.get(), &DetailHeaderState::playerRequested, [&](const json& a) { opened.push_back(a); });
    odd->playTrailer();
    odd->openTrailerPlayer();
    // Both headers add to the same list, so a size of one means the second contributed nothing.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_FALSE(odd->trailerBusy());
}

TEST_F(DetailHeaderStateTest, RatingWithASession) {
    loginWith("vip-token");
    auto s = header(1001);
    auto rated = s->rateTitleFromHeader(9);
    ASSERT_TRUE(waitForFuture(rated));
    EXPECT_EQ(rated.result(), HeaderRateOutcome::rated);
    // The whole body is compared, so the order of the two form fields matters as well.
    EXPECT_EQ(service.requestsTo("/api/v2/api_rate.php").back().body, "content_id=1001&rating=9");
    // The HTTP status is 200 here, so the outcome has to come from the status inside the body.
    service.overrideRoute("/api/v2/api_rate.php", RouteOverride{200, R"({"status":"error"})"});
    auto failed = s->rateTitleFromHeader(3);
    ASSERT_TRUE(waitForFuture(failed));
    EXPECT_EQ(failed.result(), HeaderRateOutcome::failed);
    EXPECT_EQ(logLines.filter("Rating error: ").size(), 1);
}

}  // namespace
