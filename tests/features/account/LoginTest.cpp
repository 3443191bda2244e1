/*
 * Tests the login from its link and code helpers, through the API calls against a local service,
 * up to the controller that joins them. The controller has two ways to a session: a five-digit
 * code requested for a username, and a fast login that opens a bot link and polls until its code
 * is approved. Counters and lists in the fixture record the callbacks a screen would get. Time is
 * steered by short timer intervals, a fake clock for expiry, and held routes that release an
 * answer at a chosen moment. To prove that nothing more happens, a test waits past an interval,
 * lets outstanding answers be handled, and only then counts.
 */
#include "AccountTestFixture.h"
#include "core/Preferences.h"
#include "core/WatchlistRepository.h"
#include "features/account/login/AuthStep.h"
#include "features/account/login/LoginController.h"
#include "features/account/login/LoginLinks.h"
#include "support/WaitsForAnswers.h"
#include "support/WaitsForTimers.h"

#include <algorithm>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QUrlQuery>

using namespace account;

using nlohmann::json;

namespace {

// The service's record and overrides are keyed by std::string, while requestCount() takes the
// QString constants directly.
const std::string kCheck = kLoginCheckPath.toStdString();
const std::string kRequest = kRequestCodePath.toStdString();

TEST(LoginLinksTest, FastLoginCodesAndBotLinks) {
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString code = newFastLoginCode();
        // Thirteen digits without a leading zero, so the accepted codes run from 1000000000000 to
        // 9999999999999.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[1-9][0-9]{12}$")).match(code).hasMatch())
            << code.toStdString();
        seen.insert(code);
    }
    // With nine trillion possible codes, a repeat among fifty by chance is practically ruled out;
    // a smaller set would mean that codes are being reused.
    EXPECT_EQ(seen.size(), 50);

    // Both links carry the same `start` value, "login_" and the code. The app link names the bot
    // in its `domain` query item, the web link in its path.
    const QUrl app = botAppLink(QStringLiteral("KavoroLoginBot"), QStringLiteral("1234567890123"));
    EXPECT_EQ(app.scheme(), "tg");
    EXPECT_EQ(app.host(), "resolve");
    EXPECT_EQ(QUrlQuery(app).queryItemValue("domain"), "KavoroLoginBot");
    EXPECT_EQ(QUrlQuery(app).queryItemValue("start"), "login_1234567890123");
    const QUrl web =
        botWebLink(QStringLiteral("t.me"), QStringLiteral("KavoroLoginBot"), QStringLiteral("1234567890123"));
    EXPECT_EQ(web.toString(), "https://t.me/KavoroLoginBot?start=login_1234567890123");
    EXPECT_EQ(authStepName(AuthStep::fastLoginPolling), "AuthStep.fastLoginPolling");
    EXPECT_EQ(authStepName(AuthStep::enterCode), "AuthStep.enterCode");
}

// Adds nothing to the base fixture; it gives the API tests a suite name of their own.
class AuthApiTest : public AccountServiceTest {};

TEST_F(AuthApiTest, RequestCodeAnswers) {
    const json known = await(auth->requestCode(sample::kVipUser));
    EXPECT_EQ(known["status"], "success");
    EXPECT_EQ(service.requestsTo(kRequest)[0].form.at("username"), "sara_m");
    EXPECT_EQ(await(auth->requestCode(QStringLiteral("602345678")))["status"], "success");  // numeric id
    // An unknown user is an ordinary answer, not a failed future: status "error" with a message
    // that can be shown.
    const json unknown = await(auth->requestCode(QStringLiteral("nobody")));
    EXPECT_EQ(unknown["status"], "error");
    EXPECT_FALSE(unknown["message"].get<std::string>().empty());

    service.overrideRoute(kRequest, RouteOverride{200, std::string()});
    // An empty 200 body is turned into an error object with a message, so callers read it like a
    // refusal. The HTTP 500 below makes the future fail instead, although its body "{}" is valid
    // JSON.
    EXPECT_EQ(await(auth->requestCode(sample::kVipUser)),
              (json{{"status", "error"}, {"message", "خطا در برقراری ارتباط با سرور"}}));
    service.overrideRoute(kRequest, RouteOverride{500, std::string("{}")});
    EXPECT_TRUE(failed(auth->requestCode(sample::kVipUser)));
}

TEST_F(AuthApiTest, CheckLoginCodeGivesTheTokenOnlyForSuccess) {
    EXPECT_EQ(await(auth->checkLoginCode(sample::kVipCode)), std::optional<QString>(sample::kVipToken));
    EXPECT_EQ(service.requestsTo(kCheck)[0].form.at("code"), "12345");
    EXPECT_FALSE(await(auth->checkLoginCode(QStringLiteral("00000"))).has_value());
    // Each body lacks something a login needs: an empty body, JSON that is no object ("null",
    // "[1]"), a success whose token is missing, empty or null, and a token that comes with status
    // "error". None may give a token, and none may fail the future.
    struct Case {
        const char* body;
    } cases[] = {{""},
                 {"null"},
                 {R"({"status":"success"})"},
                 {R"({"status":"success","token":""})"},
                 {R"({"status":"success","token":null})"},
                 {R"({"status":"error","token":"t"})"},
                 {"[1]"}};
    for (const auto& c : cases) {
        service.overrideRoute(kCheck, RouteOverride{200, std::string(c.body)});
        EXPECT_FALSE(await(auth->checkLoginCode(sample::kVipCode)).has_value()) << c.body;
    }
    // A numeric token is accepted and read as text: 12 becomes "12".
    service.overrideRoute(kCheck, RouteOverride{200, std::string(R"({"status":"success","token":12})")});
    EXPECT_EQ(await(auth->checkLoginCode(sample::kVipCode)), std::optional<QString>("12"));
}

// A controller over the local service with test timings, a fake clock where
// asked, and counters for what the screen would show.
class LoginControllerTest : public AccountServiceTest {
protected:
    // The windows stay long while the ticks are short: 300000 ms shows as "05:00", and a 60000 ms
    // window holds some 1500 polls of 40 ms, so a login is not cut off by its window unless a test
    // shortens it.
    LoginTimings fastTimings() const {
        LoginTimings t;
        t.codeWindowMs = 300000;
        t.countdownTickMs = 20;
        t.fastLoginPollMs = 40;
        t.fastLoginWindowMs = 60000;
        return t;
    }

    // Builds a controller that borrows `auth` and `launcher` from the fixture and whose callbacks
    // capture the fixture, so it must not outlive the test. The watchlist revision is noted first,
    // which makes invalidations() count from the latest make(). An empty `clock` is passed on as
    // it is.
    std::unique_ptr<LoginController> make(LoginTimings timings, std::function<qint64()> clock = {}) {
        revisionAtStart = watchlist.revision();
        LoginController::Dependencies deps;
        deps.auth = auth.get();
        deps.launcher = &launcher;
        deps.timings = timings;
        deps.nowMs = std::move(clock);
        // Reads the member when a fast login starts, not when the controller is made, so a test
        // can change nextFastCode between two logins of one controller.
        deps.newFastLoginCode = [this] { return nextFastCode; };
        deps.botName = QStringLiteral("KavoroLoginBot");
        deps.botHost = QStringLiteral("t.me");
        LoginController::Callbacks cb;
        cb.onSuccess = [this] { ++successes; };
        cb.onCodeSent = [this] { ++codesSent; };
        cb.onError = [this](const QString& text) { errors.append(text); };
        // Kept apart from `errors`, because a login that holds only for this run is still a
        // success and must not be counted as a failure.
        cb.onRunOnlyLogin = [this](const QString& text) { notices.append(text); };
        return std::make_unique<LoginController>(deps, cb);
    }

    // The local service's test route: approve `code` for `user`, or make every code wait for that.
    void approve(const QString& code, const QString& user = sample::kVipUser) {
        postTestRoute(FormData({{QStringLiteral("code"), code}, {QStringLiteral("username"), user}}));
    }
    void manualApprovalOnly() { postTestRoute(FormData({{QStringLiteral("manual_only"), QStringLiteral("1")}})); }
    // Waits for the answer, then wipes the service's whole request record, so the helper's own
    // post is not counted. Requests recorded before it are lost as well, so call it before the
    // requests a test wants to count.
    void postTestRoute(const FormData& form) {
        settle(client->post(url("/test/account/fast_login"), form));
        service.clearRequests();
    }

    FakeUrlLauncher launcher;
    QString nextFastCode = QStringLiteral("4815162342108");
    // How often a watchlist that follows the session, as the app's does, was dropped since make().
    int invalidations() const { return watchlist.revision() - revisionAtStart; }

    // Made without a collaborator, since the tests read nothing but its revision.
    WatchlistRepository watchlist{nullptr};
    int revisionAtStart = 0;
    int successes = 0;
    int codesSent = 0;
    QStringList errors;
    QStringList notices;  // the run-only login's notices
};

TEST_F(LoginControllerTest, CodePathFromRequestToLogin) {
    auto c = make(fastTimings());
    EXPECT_EQ(c->step(), AuthStep::initial);
    c->chooseCodeLogin();
    EXPECT_EQ(c->step(), AuthStep::enterUsername);

    // Blank once trimmed, so it is refused on the spot and no request leaves.
    c->requestLoginCode(QStringLiteral("   "));
    EXPECT_EQ(errors.value(0), QStringLiteral("لطفاً آیدی تلگرام خود را وارد کنید."));
    EXPECT_EQ(requestCount(kRequestCodePath), 0u);

    c->requestLoginCode(QStringLiteral("  sara_m "));
    // Checked right after the call: the controller is busy before any answer can come.
    EXPECT_TRUE(c->busy());
    ASSERT_TRUE(waitUntil([&] { return codesSent == 1; }));
    EXPECT_FALSE(c->busy());
    EXPECT_EQ(c->step(), AuthStep::enterCode);
    // The surrounding spaces are gone everywhere: in the stored id, in the form that was sent and
    // in the saved preference.
    EXPECT_EQ(c->telegramId(), "sara_m");
    EXPECT_EQ(service.requestsTo(kRequest)[0].form.at("username"), "sara_m");
    EXPECT_TRUE(c->hasPendingCode());
    // Remaining time is rounded up to whole seconds, so the few milliseconds since the answer
    // still show as 05:00.
    EXPECT_EQ(c->formatCodeRemaining(), "05:00");
    EXPECT_EQ(Preferences::instance().getString(kAuthCodeUsernameKey), std::optional<QString>("sara_m"));
    EXPECT_EQ(Preferences::instance().getInt(kAuthCodeExpiresAtKey), std::optional<qint64>(c->codeExpiresAtMs()));

    // Back, and the same id again: nothing is sent, the old code is still valid.
    c->goBackOneStep();
    EXPECT_EQ(c->step(), AuthStep::enterUsername);
    // Going back leaves the pending code and its countdown running, which is what makes the next
    // request unnecessary.
    EXPECT_TRUE(c->isCountingDown());
    c->requestLoginCode(QStringLiteral("sara_m "));
    EXPECT_EQ(c->step(), AuthStep::enterCode);
    EXPECT_EQ(requestCount(kRequestCodePath), 1u);
    // Only the start is compared, up to the leading zero of a time such as 04:59, because this
    // test runs on the real clock.
    EXPECT_TRUE(errors.last().startsWith(QStringLiteral("کد قبلی هنوز معتبر است. تا 0")));

    // Four digits, six digits, and three digits among spaces; all are refused without asking the
    // service, as the count below shows.
    for (const QString& bad : {QStringLiteral("1234"), QStringLiteral("123456"), QStringLiteral(" 12 3 ")}) {
        c->verifyLoginCode(bad);
        EXPECT_EQ(errors.last(), QStringLiteral("لطفاً کد ۵ رقمی را کامل وارد کنید.")) << bad.toStdString();
    }
    EXPECT_EQ(requestCount(kLoginCheckPath), 0u);

    // Five digits, so this one does reach the service. The refusal keeps the step at enterCode,
    // where the user can try again, and leaves no token.
    c->verifyLoginCode(QStringLiteral("54321"));
    ASSERT_TRUE(waitUntil([&] { return !c->busy(); }));
    EXPECT_EQ(errors.last(), QStringLiteral("کد وارد شده اشتباه است یا منقضی شده است."));
    EXPECT_EQ(c->step(), AuthStep::enterCode);
    EXPECT_FALSE(hasSessionToken());

    // Persian digits are read as the code they show.
    const int revision = sessionRevision();
    c->verifyLoginCode(QStringLiteral(" ۱۲۳۴۵ "));
    ASSERT_TRUE(waitUntil([&] { return successes == 1; }));
    EXPECT_EQ(service.requestsTo(kCheck).back().form.at("code"), "12345");
    EXPECT_EQ(sessionToken(), std::optional<QString>(sample::kVipToken));
    // The token must be in the keyring as well as in memory, or the login would be lost at the
    // next start.
    EXPECT_EQ(keyring->stored(kSessionTokenKey), std::optional<QString>(sample::kVipToken));
    // One login moves the revision once and drops the watchlist once; a second move would rebuild
    // pages for nothing.
    EXPECT_EQ(sessionRevision(), revision + 1);
    EXPECT_EQ(invalidations(), 1);
    // Success also ends the pending code and removes both preferences, so a later start has no
    // used code to restore.
    EXPECT_FALSE(c->hasPendingCode());
    EXPECT_FALSE(c->isCountingDown());
    EXPECT_FALSE(Preferences::instance().contains(kAuthCodeUsernameKey));
    EXPECT_FALSE(Preferences::instance().contains(kAuthCodeExpiresAtKey));
    EXPECT_FALSE(logMentions(sample::kVipToken));
}

// One controller goes through four failures. Each adds exactly one entry to `errors`, so the
// list's size tells when an answer has been handled.
TEST_F(LoginControllerTest, CodeRequestFailures) {
    auto c = make(fastTimings());
    c->chooseCodeLogin();
    c->requestLoginCode(QStringLiteral("nobody"));
    ASSERT_TRUE(waitUntil([&] { return errors.size() == 1; }));
    // The service's own message is passed on for an unknown id, and the step stays where the id
    // can be corrected.
    EXPECT_TRUE(errors[0].contains(QStringLiteral("پیدا نشد")));
    EXPECT_EQ(c->step(), AuthStep::enterUsername);
    EXPECT_FALSE(c->busy());

    // A refusal without a message gets a general text instead of an empty one.
    service.overrideRoute(kRequest, RouteOverride{200, std::string(R"({"status":"error"})")});
    c->requestLoginCode(QStringLiteral("sara_m"));
    ASSERT_TRUE(waitUntil([&] { return errors.size() == 2; }));
    EXPECT_EQ(errors[1], QStringLiteral("خطایی رخ داد."));

    service.overrideRoute(kRequest, RouteOverride{200, std::string()});
    c->requestLoginCode(QStringLiteral("sara_m"));
    ASSERT_TRUE(waitUntil([&] { return errors.size() == 3; }));
    EXPECT_EQ(errors[2], QStringLiteral("خطا در برقراری ارتباط با سرور"));

    // This text differs from the previous one only by its full stop: an empty 200 arrives as an
    // error object with its own message, while an HTTP error gets the controller's other wording,
    // not the body "bad gateway".
    service.overrideRoute(kRequest, RouteOverride{502, std::string("bad gateway")});
    c->requestLoginCode(QStringLiteral("sara_m"));
    ASSERT_TRUE(waitUntil([&] { return errors.size() == 4; }));
    EXPECT_EQ(errors[3], QStringLiteral("خطا در برقراری ارتباط با سرور."));
    EXPECT_FALSE(c->busy());
    EXPECT_FALSE(c->hasPendingCode());
    EXPECT_EQ(codesSent, 0);
}

TEST_F(LoginControllerTest, AnotherIdReplacesThePendingCode) {
    qint64 now = 1'800'000'000'000;
    // The clock captures `now` by reference, so changing the variable moves the controller's time;
    // the timers still tick in real time.
    auto c = make(fastTimings(), [&] { return now; });
    // Asked from the initial step: a request does not depend on chooseCodeLogin() having been
    // called.
    c->requestLoginCode(QStringLiteral("sara_m"));
    ASSERT_TRUE(waitUntil([&] { return codesSent == 1; }));
    now += 100'000;
    c->requestLoginCode(QStringLiteral("reza_k"));
    ASSERT_TRUE(waitUntil([&] { return codesSent == 2; }));
    EXPECT_EQ(c->telegramId(), "reza_k");
    // The new id gets a full window from its own request. Had the first code's end been kept, 200
    // seconds would be left instead of 300.
    EXPECT_EQ(c->codeExpiresAtMs(), now + 300'000);
    EXPECT_EQ(c->formatCodeRemaining(), "05:00");
    EXPECT_EQ(Preferences::instance().getString(kAuthCodeUsernameKey), std::optional<QString>("reza_k"));
}

TEST_F(LoginControllerTest, CountdownEndsThePendingCode) {
    qint64 now = 1'800'000'000'000;
    auto c = make(fastTimings(), [&] { return now; });
    c->requestLoginCode(QStringLiteral("sara_m"));
    ASSERT_TRUE(waitUntil([&] { return codesSent == 1; }));
    // Seconds are rounded up. After 1 ms, 299999 ms are left and still count as 300; after 240500
    // ms, 59500 ms are left and count as 60, shown as "01:00"; with 1 ms left it is "00:01". Zero
    // appears only when the window is really over.
    struct Case {
        qint64 elapsedMs;
        int seconds;
        const char* shown;
    } cases[] = {{0, 300, "05:00"},      {1, 300, "05:00"},     {1000, 299, "04:59"},
                 {240'500, 60, "01:00"}, {299'999, 1, "00:01"}, {300'000, 0, "00:00"}};
    const qint64 start = now;
    for (const auto& k : cases) {
        // The last case leaves the clock at the window's end, and that is what lets the next real
        // tick end the countdown.
        now = start + k.elapsedMs;
        EXPECT_EQ(c->codeSecondsRemaining(), k.seconds) << k.elapsedMs;
        EXPECT_EQ(c->formatCodeRemaining(), k.shown) << k.elapsedMs;
    }
    // The next tick finds no time left: the pending code and both preferences are gone.
    ASSERT_TRUE(waitUntil([&] { return !c->isCountingDown(); }));
    EXPECT_EQ(c->codeExpiresAtMs(), 0);
    EXPECT_FALSE(Preferences::instance().contains(kAuthCodeUsernameKey));
    EXPECT_FALSE(Preferences::instance().contains(kAuthCodeExpiresAtKey));
    // And a request for the same id now sends a new one.
    c->requestLoginCode(QStringLiteral("sara_m"));
    ASSERT_TRUE(waitUntil([&] { return codesSent == 2; }));
    // Two in all: the expired code no longer stands in for a new request, though the id is the
    // same.
    EXPECT_EQ(requestCount(kRequestCodePath), 2u);
}

TEST_F(LoginControllerTest, PendingCodeSurvivesARestartWithinItsWindow) {
    qint64 now = 1'800'000'000'000;
    {
        // The scope destroys the first controller before the second is made, so the code can only
        // come back through the preferences.
        auto first = make(fastTimings(), [&] { return now; });
        first->requestLoginCode(QStringLiteral("sara_m"));
        ASSERT_TRUE(waitUntil([&] { return codesSent == 1; }));
    }
    // 120 of the 300 seconds pass between the two controllers, which leaves the 180 shown as
    // "03:00".
    now += 120'000;
    auto c = make(fastTimings(), [&] { return now; });
    c->restorePendingCode();
    // Restoring brings back the id and the countdown but does not move the user to another step.
    EXPECT_EQ(c->step(), AuthStep::initial);
    EXPECT_EQ(c->telegramId(), "sara_m");
    EXPECT_EQ(c->formatCodeRemaining(), "03:00");
    EXPECT_TRUE(c->isCountingDown());
    c->chooseCodeLogin();
    c->requestLoginCode(QStringLiteral("sara_m"));
    EXPECT_EQ(c->step(), AuthStep::enterCode);
    // Still the first controller's single request: the restored code takes the user straight to
    // enterCode.
    EXPECT_EQ(requestCount(kRequestCodePath), 1u);

    // Past the window the restore removes both preferences.
    now += 181'000;
    // 120 and 181 seconds make 301, one past the window.
    auto later = make(fastTimings(), [&] { return now; });
    later->restorePendingCode();
    EXPECT_EQ(later->telegramId(), "");
    EXPECT_FALSE(later->hasPendingCode());
    EXPECT_FALSE(Preferences::instance().contains(kAuthCodeUsernameKey));
    EXPECT_FALSE(Preferences::instance().contains(kAuthCodeExpiresAtKey));
}

TEST_F(LoginControllerTest, FastLoginOpensTheBotAndLogsInOnApproval) {
    auto c = make(fastTimings());
    c->startFastLogin();
    EXPECT_EQ(c->step(), AuthStep::fastLoginPolling);
    EXPECT_TRUE(c->busy());
    // The code comes from the fixture's generator, so the link below can be compared in full.
    EXPECT_EQ(c->fastLoginCode(), nextFastCode);
    // No handler for the app link on this desktop: the web link opens directly.
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(launcher.opened[0].toString(), "https://t.me/KavoroLoginBot?start=login_4815162342108");
    EXPECT_TRUE(c->isPolling());
    // The local service approves a code on its second check.
    ASSERT_TRUE(waitUntil([&] { return successes == 1; }));
    EXPECT_EQ(sessionToken(), std::optional<QString>(sample::kVipToken));
    EXPECT_EQ(invalidations(), 1);
    EXPECT_FALSE(c->busy());
    EXPECT_FALSE(c->isPolling());
    EXPECT_TRUE(errors.isEmpty());
    waitPastIntervals(fastTimings().fastLoginPollMs);  // a tick still running would have checked again
    // Past the interval a stray check might still be on its way; its answer has to be handled
    // before the counts mean anything.
    ASSERT_TRUE(waitForAnswersHandled(client->networkAccessManager()));
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(requestCount(kLoginCheckPath), 2u);
    EXPECT_FALSE(logMentions(sample::kVipToken));
}

// `handled` lists the schemes the desktop claims to have a handler for, `opens` those whose launch
// succeeds. In the second row the app link is handled but refused, so the web link follows; in the
// third it has no handler and is skipped, though it would open. Only when both launches fail is
// there an error, and just one.
TEST_F(LoginControllerTest, FastLoginLinksByWhatTheDesktopHandles) {
    struct Case {
        const char* name;
        QSet<QString> handled;
        QSet<QString> opens;
        QStringList tried;  // schemes, in order
        bool error;
    } cases[] = {
        {"app handler present", {"tg", "https"}, {"tg", "https"}, {"tg"}, false},
        {"app link refused", {"tg", "https"}, {"https"}, {"tg", "https"}, false},
        {"no app handler", {"https"}, {"tg", "https"}, {"https"}, false},
        {"nothing opens", {"tg", "https"}, {}, {"tg", "https"}, true},
    };
    // No code is approved on its own here, so a login cannot end the polling that each case
    // checks.
    manualApprovalOnly();
    for (const auto& k : cases) {
        // The launcher and the error list are shared by the cases, so they are emptied before each
        // new controller.
        launcher.opened.clear();
        launcher.handled = k.handled;
        launcher.opens = k.opens;
        errors.clear();
        auto c = make(fastTimings());
        c->startFastLogin();
        QStringList tried;
        for (const QUrl& u : launcher.opened) tried << u.scheme();
        EXPECT_EQ(tried, k.tried) << k.name;
        EXPECT_EQ(errors.size(), k.error ? 1 : 0) << k.name;
        if (k.error) {
            EXPECT_EQ(errors[0], QStringLiteral("خطا! لطفاً مطمئن شوید تلگرام روی گوشی شما نصب است."));
        }
        // A failed launch still waits and polls.
        EXPECT_EQ(c->step(), AuthStep::fastLoginPolling) << k.name;
        EXPECT_TRUE(c->busy());
        EXPECT_TRUE(c->isPolling());
    }
}

TEST_F(LoginControllerTest, FastLoginPollingAsksEachTickAndNeverOnceDisposed) {
    manualApprovalOnly();
    auto c = make(fastTimings());
    c->startFastLogin();
    c->startFastLoginPolling();  // a fresh period, still one timer
    EXPECT_TRUE(c->isPolling());
    // Two checks prove that the polling repeats, since a single one could come from a timer that
    // fires once.
    ASSERT_TRUE(waitUntil([&] { return requestCount(kLoginCheckPath) >= 2; }));
    // Disposal must stop the timer and also bar a later start, though the object itself still
    // exists.
    c->dispose();
    EXPECT_FALSE(c->isPolling());
    // A restart that arrives late (a failed save of an approved code) finds the page gone.
    c->startFastLoginPolling();
    EXPECT_FALSE(c->isPolling());
    // The earlier checks are wiped, so the expected count after disposal is simply zero.
    service.clearRequests();
    waitPastIntervals(fastTimings().fastLoginPollMs);  // a tick still running would have checked again
    ASSERT_TRUE(waitForAnswersHandled(client->networkAccessManager()));
    EXPECT_EQ(requestCount(kLoginCheckPath), 0u);
}

TEST_F(LoginControllerTest, ChecksNeverOverlapAndACancelledLoginNeverLogsIn) {
    LoginTimings t = fastTimings();
    t.fastLoginPollMs = 10;
    auto c = make(t);
    // Approved ahead of time, so the held check would bring a token; only the cancellation can
    // keep the login from happening.
    approve(nextFastCode);
    service.clearRequests();
    // The check held in flight while the login is cancelled.
    auto cancelled = service.holdRoute(kCheck);
    c->startFastLogin();
    ASSERT_TRUE(waitUntil([&] { return cancelled->held(); }, 10000));
    EXPECT_EQ(requestCount(kLoginCheckPath), 1u);
    // Cancelling resets the step, the busy flag, the code and the timer at once, without waiting
    // for the check in flight.
    c->cancelFastLogin();
    EXPECT_EQ(c->step(), AuthStep::initial);
    EXPECT_FALSE(c->busy());
    EXPECT_EQ(c->fastLoginCode(), "");
    EXPECT_FALSE(c->isPolling());
    cancelled->release();
    ASSERT_TRUE(waitForAnswersHandled(client->networkAccessManager()));  // the check in flight
    waitPastIntervals(fastTimings().fastLoginPollMs);  // a tick still running would have checked again
    ASSERT_TRUE(waitForAnswersHandled(client->networkAccessManager()));
    // Still only the check that was held: its late answer neither logs in nor brings the polling
    // back.
    EXPECT_EQ(requestCount(kLoginCheckPath), 1u);
    EXPECT_EQ(successes, 0);
    EXPECT_FALSE(hasSessionToken());

    // A new fast login with another code: the approved old code's late answer cannot log in.
    nextFastCode = QStringLiteral("9999999999999");
    // Empties the record, so the entry at index 0 below is the new login's first check.
    service.clearRequests();
    auto slowCheck = service.holdRoute(kCheck);
    c->startFastLogin();
    ASSERT_TRUE(waitUntil([&] { return slowCheck->held(); }, 10000));
    EXPECT_EQ(service.requestsTo(kCheck)[0].form.at("code"), "9999999999999");
    // Ticks every 10 ms join the check held in flight: never one per tick.
    waitPastIntervals(t.fastLoginPollMs);
    // One request on its way although several ticks have passed; a check per tick would have piled
    // up behind the held route.
    EXPECT_EQ(requestsOnTheirWay(client->networkAccessManager()), 1);
    EXPECT_EQ(requestCount(kLoginCheckPath), 1u);
    slowCheck->release();
    int mostAtOnce = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            // Sampled on every try of the wait, so an overlap seen between release and login stays
            // in the maximum even if it is over by the end.
            mostAtOnce = std::max(mostAtOnce, requestsOnTheirWay(client->networkAccessManager()));
            return successes == 1;
        },
        10000));
    EXPECT_EQ(mostAtOnce, 1);
    EXPECT_EQ(requestCount(kLoginCheckPath), 2u);  // the second check of the new code approves it
    waitPastIntervals(fastTimings().fastLoginPollMs);  // a tick still running would have checked again
    ASSERT_TRUE(waitForAnswersHandled(client->networkAccessManager()));
    EXPECT_EQ(successes, 1);
}

TEST_F(LoginControllerTest, ResumeStartsOneCheckAtOnce) {
    LoginTimings t = fastTimings();
    // With a minute between ticks, any check seen in this test comes from a resume and not from
    // the timer.
    t.fastLoginPollMs = 60000;  // only the resume asks
    auto c = make(t);
    manualApprovalOnly();
    auto slowCheck = service.holdRoute(kCheck);
    c->startFastLogin();
    // The first resume starts a check that stays held. The later ones find it running and return
    // futures already finished instead of sending another, so three resumes make one request.
    QFuture<void> first = c->checkFastLoginOnResume();
    EXPECT_TRUE(c->fastLoginCheckRunning());
    QFuture<void> second = c->checkFastLoginOnResume();
    EXPECT_TRUE(second.isFinished());
    ASSERT_TRUE(waitUntil([&] { return slowCheck->held(); }, 10000));
    EXPECT_TRUE(c->fastLoginCheckRunning());
    EXPECT_TRUE(c->checkFastLoginOnResume().isFinished());
    slowCheck->release();
    // Waits for the resumed check itself; the running flag must be cleared afterwards, or the next
    // resume would be turned away.
    settle(first);
    EXPECT_FALSE(c->fastLoginCheckRunning());
    EXPECT_EQ(requestCount(kLoginCheckPath), 1u);

    // Approves the code that is still being polled, so the next resume logs in at once instead of
    // up to a minute later.
    approve(nextFastCode);
    settle(c->checkFastLoginOnResume());
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(sessionToken(), std::optional<QString>(sample::kVipToken));

    // Without a running fast login a resume asks nothing.
    auto idle = make(t);
    service.clearRequests();
    settle(idle->checkFastLoginOnResume());
    EXPECT_EQ(requestCount(kLoginCheckPath), 0u);
}

TEST_F(LoginControllerTest, PollingEndsWithTheCodesWindow) {
    qint64 now = 1'800'000'000'000;
    LoginTimings t = fastTimings();
    // The window is measured on the fake clock, so it cannot run out until `now` is moved.
    t.fastLoginWindowMs = 1000;
    auto c = make(t, [&] { return now; });
    manualApprovalOnly();
    c->startFastLogin();
    ASSERT_TRUE(waitUntil([&] { return requestCount(kLoginCheckPath) >= 1; }));
    // Exactly the window's length: at 1000 ms it already counts as over, and the next real tick
    // ends the login.
    now += 1000;
    ASSERT_TRUE(waitUntil([&] { return !c->isPolling(); }));
    EXPECT_EQ(c->step(), AuthStep::initial);
    EXPECT_FALSE(c->busy());
    EXPECT_EQ(c->fastLoginCode(), "");
    // The user is told once that the wait has ended; later ticks must not repeat it.
    ASSERT_EQ(errors.size(), 1);
    // Compared with the count at this point and not a fixed number, since real ticks decide how
    // many checks went out before the clock moved.
    const size_t asked = requestCount(kLoginCheckPath);
    waitPastIntervals(fastTimings().fastLoginPollMs);  // a tick still running would have checked again
    ASSERT_TRUE(waitForAnswersHandled(client->networkAccessManager()));
    EXPECT_EQ(requestCount(kLoginCheckPath), asked);
}

TEST_F(LoginControllerTest, FailedChecksAreLoggedAndPollingGoesOn) {
    auto c = make(fastTimings());
    service.overrideRoute(kCheck, RouteOverride{500, std::string("{}")});
    c->startFastLogin();
    // The log line shows that a check has failed; a failed poll must not reach the user or stop
    // the timer.
    ASSERT_TRUE(waitUntil([&] { return logMentions(QStringLiteral("Fast Login check error: ")); }));
    EXPECT_TRUE(c->isPolling());
    EXPECT_TRUE(errors.isEmpty());
    // With the normal answers back, the same polling logs in without being started again.
    service.clearOverride(kCheck);
    ASSERT_TRUE(waitUntil([&] { return successes == 1; }));
}

// A keyring that refuses the write: the login holds for this run, the user is
// told so in Persian, and the session revision moves so that pages are rebuilt.
TEST_F(LoginControllerTest, ARefusedKeyringKeepsTheLoginForTheRunAndSaysSo) {
    const QString runOnly =
        QStringLiteral("وارد شدید، اما جاکلید سیستم ورود را ذخیره نکرد؛ پس از بستن برنامه باید دوباره وارد شوید.");
    auto c = make(fastTimings());
    // Set before the code is checked, so the very save of this login is refused.
    keyring->setMode(MemoryCredentialStore::Mode::failing);
    const int before = sessionRevision();
    // Called from the initial step with no code requested: the check depends on the entered digits
    // alone.
    c->verifyLoginCode(sample::kVipCode);
    ASSERT_TRUE(waitUntil([&] { return successes == 1; }));
    EXPECT_EQ(notices, QStringList{runOnly});
    // The refused save is a notice beside a success, not an error, and the session counts as
    // changed once, just as after a normal login.
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(c->busy());
    EXPECT_EQ(sessionToken(), std::optional<QString>(sample::kVipToken));
    EXPECT_EQ(sessionRevision(), before + 1);
    EXPECT_EQ(invalidations(), 1);
}

// During fast login a refused save ends the polling: no further checks, and so
// no keyring prompt every few seconds.
TEST_F(LoginControllerTest, ARefusedKeyringEndsFastLoginPolling) {
    keyring->setMode(MemoryCredentialStore::Mode::failing);
    auto c = make(fastTimings());
    c->startFastLogin();
    ASSERT_TRUE(waitUntil([&] { return successes == 1; }));
    EXPECT_FALSE(c->isPolling());
    EXPECT_EQ(notices.size(), 1);
    // Taken once the login has succeeded, so any later check would show as a difference.
    const size_t checks = requestCount(kLoginCheckPath);
    waitPastIntervals(fastTimings().fastLoginPollMs);  // a tick still running would have checked again
    ASSERT_TRUE(waitForAnswersHandled(client->networkAccessManager()));
    EXPECT_EQ(requestCount(kLoginCheckPath), checks);
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(hasSessionToken());
}

// A code request answered after the user went back to the id step's start
// leaves the screen where the user is.
TEST_F(LoginControllerTest, ACodeAnswerForAStepLeftChangesNothing) {
    // Held so that the user can step back while the request is still unanswered.
    auto hold = service.holdRoute(kRequest);
    auto c = make(fastTimings());
    c->chooseCodeLogin();
    c->requestLoginCode(sample::kVipUser);
    EXPECT_TRUE(c->busy());
    ASSERT_TRUE(waitUntil([&] { return hold->held(); }));
    // One step back from enterUsername is the initial step, which the late answer must not replace
    // with enterCode.
    c->goBackOneStep();
    EXPECT_EQ(c->step(), AuthStep::initial);
    hold->release();
    ASSERT_TRUE(waitUntil([&] { return !service.requestsTo(kRequest).empty(); }));
    ASSERT_TRUE(waitForAnswersHandled(client->networkAccessManager()));  // the released answer is handled
    EXPECT_EQ(c->step(), AuthStep::initial);
    // The answer itself is a success, yet no callback is made and no error shown; only the busy
    // state has ended.
    EXPECT_EQ(codesSent, 0);
    EXPECT_FALSE(c->busy());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(LoginControllerTest, AnswersAfterTheControllerIsGoneChangeNothing) {
    auto late = service.holdRoute(kCheck);
    auto c = make(fastTimings());
    c->verifyLoginCode(sample::kVipCode);
    ASSERT_TRUE(waitUntil([&] { return late->held(); }, 10000));
    // Destroys the controller while its check is in flight. The fixture with its counters lives
    // on, so the late answer's effects could still be seen.
    c.reset();
    late->release();
    ASSERT_TRUE(waitForAnswersHandled(client->networkAccessManager()));  // the late answer has come
    EXPECT_EQ(successes, 0);
    // The held answer carries a valid token, so an empty session shows that it was dropped along
    // with the controller.
    EXPECT_FALSE(hasSessionToken());
}

// The real intervals: a 3-second poll whose second check (6 s in) logs in.
TEST_F(LoginControllerTest, RealTimings) {
    EXPECT_EQ(defaultLoginTimings().codeWindowMs, 300000);
    EXPECT_EQ(defaultLoginTimings().countdownTickMs, 1000);
    EXPECT_EQ(defaultLoginTimings().fastLoginPollMs, 3000);
    auto c = make(defaultLoginTimings());
    c->requestLoginCode(QStringLiteral("sara_m"));
    ASSERT_TRUE(waitUntil([&] { return codesSent == 1; }));
    EXPECT_EQ(c->formatCodeRemaining(), "05:00");
    // The default tick and the real clock together have to take the display down by one second.
    ASSERT_TRUE(waitUntil([&] { return c->formatCodeRemaining() == "04:59"; }, 10000));
    // Two steps back, from enterCode through enterUsername to the initial step, before the fast
    // login begins.
    c->goBackOneStep();
    c->goBackOneStep();
    QElapsedTimer sinceStart;
    sinceStart.start();
    c->startFastLogin();
    // A busy machine only makes the checks later: each comes no sooner than its interval.
    ASSERT_TRUE(waitUntil([&] { return requestCount(kLoginCheckPath) >= 1; }, 20000));
    // The bounds lie 200 and 400 ms below the nominal 3000 and 6000, so a timer that fires
    // slightly early still passes, while a check sent at once on starting would not.
    EXPECT_GE(sinceStart.elapsed(), 2800);
    ASSERT_TRUE(waitUntil([&] { return successes == 1; }, 20000));
    EXPECT_GE(sinceStart.elapsed(), 5600);
    EXPECT_EQ(requestCount(kLoginCheckPath), 2u);
}

}  // namespace
