/*
 * Drives plans, discounts, payment and notifications through their API and service classes, with
 * answers coming from the fixture's test service and a fake launcher taking the place of the
 * browser. The plans controller starts loading in its constructor, so a test signs in and sets the
 * route overrides it needs before it calls make(). Discount checks and purchases are asynchronous:
 * their flags go up inside the call, and tests wait for them to drop before reading results.
 * Messages and opened addresses collect in fixture members, which are cleared between steps where
 * exact contents matter. The notification test calls its service directly, without a controller.
 */
#include "AccountTestFixture.h"
#include "core/ApiException.h"
#include "features/account/notifications/NotificationsApi.h"
#include "features/account/plans/PlansApi.h"
#include "features/account/plans/PlansController.h"
#include "support/WaitsForAnswers.h"

using namespace account;

using nlohmann::json;

namespace {

// The service's route calls take std::string while requestCount() takes the QString constants,
// hence both forms.
const std::string kDiscount = kCheckDiscountPath.toStdString();
const std::string kBuy = kBuyPlanPath.toStdString();

TEST(PlansModelTest, FormatsAndPlans) {
    const struct {
        qint64 n;
        const char* text;
    } cases[] = {{0, "0"},         {999, "999"}, {1000, "1,000"}, {120000, "120,000"}, {1250000, "1,250,000"},
                 {-4500, "-4,500"}};
    for (const auto& c : cases) EXPECT_EQ(formatToman(c.n), c.text) << c.n;

    // A price sent as digits in a string is read as a number, and texts absent from the JSON
    // become empty strings.
    const SubscriptionPlan p = SubscriptionPlan::fromJson(json{{"key", "vip_1"}, {"price", "150000"}});
    EXPECT_EQ(p.price, 150000);
    EXPECT_EQ(p.title, "");  // never "null"
    EXPECT_EQ(p.priceText, "");
    EXPECT_FALSE(p.originalPriceText.has_value());
    // The bad item stands second, after one with a usable price, so the throw shows that one bad
    // item fails the whole list instead of being skipped. A fraction, a null, a missing price and
    // a non-numeric original price are all refused.
    for (const json& bad : {json{{"price", "12.5"}}, json{{"price", nullptr}}, json{{"key", "a"}},
                            json{{"price", 5}, {"originalPrice", "x"}}}) {
        EXPECT_THROW(parsePlansDataList(json{{"data", json::array({json{{"price", 1}}, bad})}}), ApiException)
            << bad.dump();
    }
    // An answer without "data" is an empty list, not an error, but an array item that is not an
    // object throws.
    EXPECT_TRUE(parsePlansDataList(json{{"status", "success"}}).isEmpty());
    EXPECT_THROW(parsePlansDataList(json{{"data", json::array({5})}}), ApiException);
    // The Persian text has to survive the trip through what(), which returns bytes, so it is
    // decoded as UTF-8 before the comparison.
    EXPECT_EQ(plansErrorText(QString::fromUtf8(PlansError(QStringLiteral("کد نامعتبر است")).what())),
              QStringLiteral("کد نامعتبر است"));
}

// Members are destroyed in reverse order of declaration, so plans goes before the plansApi whose
// raw pointer it was given. Controllers point at these members as well, and the tests hold them in
// locals that end before the fixture does.
class PlansControllerTest : public AccountServiceTest {
protected:
    void SetUp() override {
        // The base set-up has to run first because client is used on the next line.
        AccountServiceTest::SetUp();
        plansApi = std::make_unique<PlansApi>(client.get());
        plans = std::make_unique<PlansService>(plansApi.get());
        // These are the schemes the fake launcher agrees to open; emptying the list later makes a
        // launch fail.
        launcher.opens = {QStringLiteral("http"), QStringLiteral("https")};
    }
    std::unique_ptr<PlansController> make() {
        PlansController::Dependencies deps;
        deps.plans = plans.get();
        deps.fetchAccount = [this] { return accounts->fetchCurrentUserProfile(); };
        deps.launcher = &launcher;
        auto c = std::make_unique<PlansController>(deps, [this](const QString& m) { messages << m; });
        // EXPECT is used because ASSERT macros need a function returning void, and this one
        // returns the controller.
        EXPECT_TRUE(waitUntil([&] { return !c->loading(); }));
        return c;
    }
    void waitIdle(PlansController& c) {
        // A failed ASSERT leaves just this helper, so the calling test carries on with its own
        // checks.
        ASSERT_TRUE(waitUntil([&] { return !c.isCheckingDiscount() && !c.isBuying(); }));
    }

    std::unique_ptr<PlansApi> plansApi;
    std::unique_ptr<PlansService> plans;
    FakeUrlLauncher launcher;
    QStringList messages;
};

TEST_F(PlansControllerTest, LoadsPlansAndDaysAndFailsAsOne) {
    loginWith(sample::kVipToken);
    auto c = make();
    ASSERT_EQ(c->plans().size(), 3);
    EXPECT_EQ(c->daysLeft(), 42);
    EXPECT_EQ(c->plans()[1].originalPriceText, std::optional<QString>("450,000"));
    EXPECT_EQ(c->finalPrice(), 150000);
    EXPECT_TRUE(messages.isEmpty());

    service.overrideRoute(
        kPlansPath.toStdString(),
        RouteOverride{200, std::string(R"({"status":"success","data":[{"key":"a","price":"12.5"}]})")});
    // The plans now fail to parse while the account answer is still good. The day count is kept,
    // the plan list stays empty, and one message covers the load.
    auto broken = make();
    EXPECT_TRUE(broken->plans().isEmpty());
    EXPECT_EQ(broken->daysLeft(), 42);
    EXPECT_EQ(messages, QStringList{QStringLiteral("خطا در دریافت اطلاعات از سرور")});
    EXPECT_TRUE(logMentions(QStringLiteral("Error fetching data: ")));
    // With no plan to buy, the call ends in a message and sends no request.
    broken->buyPlan();
    EXPECT_EQ(messages.last(), QStringLiteral("طرح‌های اشتراک بارگذاری نشده‌اند."));
    EXPECT_EQ(requestCount(kBuyPlanPath), 0u);
}

// Accepted codes reduce the plan's price by their percent: 20 off 150000 leaves 120000, and 35 off
// 1250000 leaves 812500. A refused code leaves the full price, an empty code and one message.
TEST_F(PlansControllerTest, DiscountCases) {
    loginWith(sample::kFreeToken);
    auto c = make();
    struct Case {
        int plan;
        const char* code;
        int percent;  // accepted percent, 0 when refused
        qint64 finalPrice;
        const char* message;  // nullptr: none
    } cases[] = {
        {0, "KAVORO20", 20, 120000, nullptr},
        {2, "YEARLY35", 35, 812500, nullptr},
        {0, "YEARLY35", 0, 150000, "این کد برای این طرح معتبر نیست."},
        {1, "NOPE", 0, 399000, "کد تخفیف نامعتبر است."},
        {1, " KAVORO20", 0, 399000, "کد تخفیف نامعتبر است."},  // sent as typed, blanks included
    };
    // One controller serves all rows, so the messages are cleared for each, and moving to another
    // plan drops the discount accepted in the row before.
    for (const auto& k : cases) {
        c->selectPlan(k.plan);
        messages.clear();
        c->applyDiscount(QString::fromUtf8(k.code));
        EXPECT_TRUE(c->isCheckingDiscount());
        waitIdle(*c);
        EXPECT_EQ(c->discountPercent(), k.percent) << k.code;
        EXPECT_EQ(c->finalPrice(), k.finalPrice) << k.code;
        EXPECT_EQ(c->discountCode(), k.percent ? QString::fromUtf8(k.code) : QString()) << k.code;
        EXPECT_EQ(messages, k.message ? QStringList{QString::fromUtf8(k.message)} : QStringList()) << k.code;
        EXPECT_EQ(service.requestsTo(kDiscount).back().form.at("code"), k.code);
    }
    // Blanks only clear an accepted code without asking.
    c->applyDiscount(QStringLiteral("KAVORO20"));
    waitIdle(*c);
    // The count is taken once the check is over, so an equal count afterwards means the blank code
    // caused no request.
    const size_t asked = requestCount(kCheckDiscountPath);
    c->applyDiscount(QStringLiteral("   "));
    EXPECT_EQ(c->discountPercent(), 0);
    EXPECT_EQ(c->discountCode(), "");
    EXPECT_EQ(requestCount(kCheckDiscountPath), asked);
    // Tapping the chosen plan again keeps the discount; another plan drops it.
    c->applyDiscount(QStringLiteral("KAVORO20"));
    waitIdle(*c);
    c->selectPlan(c->selectedIndex());
    EXPECT_EQ(c->discountPercent(), 20);
    c->selectPlan(0);
    EXPECT_EQ(c->discountPercent(), 0);
    EXPECT_EQ(c->discountCode(), "");
}

TEST_F(PlansControllerTest, ALateDiscountAnswerAfterAPlanChangeIsDropped) {
    loginWith(sample::kFreeToken);
    auto c = make();
    // The route must be held before the code is applied, or the answer could arrive before the
    // plan changes.
    auto check = service.holdRoute(kDiscount);
    c->applyDiscount(QStringLiteral("KAVORO20"));
    // Waiting until the service holds the request ensures that it was really sent before the plan
    // is changed.
    ASSERT_TRUE(waitUntil([&] { return check->held(); }, 10000));
    c->selectPlan(2);
    EXPECT_FALSE(c->isCheckingDiscount());
    check->release();
    // Without this wait the checks below would pass simply because the answer had not been handled
    // yet.
    ASSERT_TRUE(waitForAnswersHandled(client->networkAccessManager()));  // the late answer has come
    EXPECT_EQ(c->discountPercent(), 0);
    EXPECT_EQ(c->discountCode(), "");
    EXPECT_EQ(c->finalPrice(), 1250000);
    EXPECT_TRUE(messages.isEmpty());
}

// The percent is kept within 0 to 100, and text that is not a number counts as 0. For 15 percent
// of 99999 the discount of 14999.85 is cut to 14999, which leaves 85000; rounding the reduced
// price of 84999.15 would give 84999 instead.
TEST_F(PlansControllerTest, PercentsAreClampedAndPricesNeverNegative) {
    loginWith(sample::kFreeToken);
    service.overrideRoute(kPlansPath.toStdString(),
                          RouteOverride{200, std::string(R"({"status":"success","data":[{"key":"a","price":99999},
                                                             {"key":"b","price":-500}]})")});
    auto c = make();
    const struct {
        const char* answer;
        int percent;
        qint64 price;
    } cases[] = {{R"({"status":"success","percent":15})", 15, 85000},
                 {R"({"status":"success","percent":"150"})", 100, 0},
                 {R"({"status":"success","percent":-20})", 0, 99999},
                 {R"({"status":"success","percent":"ده"})", 0, 99999}};
    for (const auto& k : cases) {
        service.overrideRoute(kDiscount, RouteOverride{200, std::string(k.answer)});
        c->applyDiscount(QStringLiteral("X"));
        waitIdle(*c);
        EXPECT_EQ(c->discountPercent(), k.percent) << k.answer;
        EXPECT_EQ(c->finalPrice(), k.price) << k.answer;
    }
    // The second plan is listed at -500 and still shows a final price of 0.
    c->selectPlan(1);
    EXPECT_EQ(c->finalPrice(), 0);
}

TEST_F(PlansControllerTest, BuyingOpensOnlyAnHttpPaymentPage) {
    loginWith(sample::kFreeToken);
    auto c = make();
    c->buyPlan();
    EXPECT_TRUE(c->isBuying());
    waitIdle(*c);
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_TRUE(launcher.opened[0].toString().startsWith(url("/pay/")));
    auto req = service.requestsTo(kBuy).back();
    EXPECT_EQ(req.form.at("plan_key"), "vip_1");
    // The field is sent even when no discount was accepted.
    EXPECT_EQ(req.form.at("discount_code"), "");
    EXPECT_TRUE(messages.isEmpty());
    // The payment page is a page.
    EXPECT_TRUE(await(client->get(launcher.opened[0].toString())).rawBody.contains("درگاه پرداخت"));

    // The plan is chosen before the code is applied, since choosing another plan would drop the
    // code.
    c->selectPlan(2);
    c->applyDiscount(QStringLiteral("YEARLY35"));
    waitIdle(*c);
    c->buyPlan();
    waitIdle(*c);
    req = service.requestsTo(kBuy).back();
    EXPECT_EQ(req.form.at("plan_key"), "vip_12");
    EXPECT_EQ(req.form.at("discount_code"), "YEARLY35");

    // Every answer has HTTP status 200, so the refusal must come from the body. Other schemes, a
    // missing address and a relative one give the fixed text, while an error with its own message
    // shows that message.
    const struct {
        const char* answer;
        const char* message;
    } refused[] = {
        {R"j({"status":"success","payment_url":"javascript:alert(1)"})j", "خطا در ایجاد تراکنش پرداخت"},
        {R"({"status":"success","payment_url":"file:///etc/passwd"})", "خطا در ایجاد تراکنش پرداخت"},
        {R"({"status":"success"})", "خطا در ایجاد تراکنش پرداخت"},
        {R"({"status":"success","payment_url":"/pay/1"})", "خطا در ایجاد تراکنش پرداخت"},
        {R"({"status":"error","message":"درگاه در دسترس نیست"})", "درگاه در دسترس نیست"},
        {R"({"status":"error"})", "خطا در ایجاد تراکنش پرداخت"},
    };
    // Emptied so that the check after the loop covers the refused answers alone.
    launcher.opened.clear();
    for (const auto& k : refused) {
        messages.clear();
        service.overrideRoute(kBuy, RouteOverride{200, std::string(k.answer)});
        c->buyPlan();
        waitIdle(*c);
        EXPECT_EQ(messages, QStringList{QString::fromUtf8(k.message)}) << k.answer;
    }
    EXPECT_TRUE(launcher.opened.isEmpty());

    // The normal payment answer is back, so the failure now comes from the launcher, which accepts
    // no scheme.
    service.clearOverrides();
    messages.clear();
    launcher.opens.clear();
    c->buyPlan();
    waitIdle(*c);
    EXPECT_EQ(messages, QStringList{QStringLiteral("امکان باز کردن مرورگر وجود ندارد")});
}

class NotificationsTest : public AccountServiceTest {
protected:
    void SetUp() override {
        AccountServiceTest::SetUp();
        api = std::make_unique<NotificationsApi>(client.get());
        notifications = std::make_unique<NotificationsService>(api.get());
    }
    std::unique_ptr<NotificationsApi> api;
    std::unique_ptr<NotificationsService> notifications;
};

TEST_F(NotificationsTest, ListAndItsFailures) {
    loginWith(sample::kVipToken);
    const QList<NotificationItem> items = await(notifications->fetchNotifications());
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0].id, 501);
    EXPECT_FALSE(items[0].isRead);
    EXPECT_TRUE(items[1].isRead);
    EXPECT_TRUE(items[2].isRead);
    EXPECT_EQ(items[3].title, "");
    EXPECT_FALSE(items[3].type.has_value());
    // Writing an item out and reading it back must lose nothing that toJson() covers.
    EXPECT_EQ(NotificationItem::fromJson(items[0].toJson()).toJson(), items[0].toJson());

    service.overrideRoute(kNotificationsPath.toStdString(), RouteOverride{200, std::string(R"({"status":"success"})")});
    EXPECT_TRUE(await(notifications->fetchNotifications()).isEmpty());
    // Each of these bodies fails the whole fetch, and the error text starts with the service's own
    // prefix.
    for (const char* body : {R"({"status":"success","data":[{"id":"5"}]})", R"({"status":"error"})", "",
                             R"({"status":"success","data":[{"title":3}]})"}) {
        service.overrideRoute(kNotificationsPath.toStdString(), RouteOverride{200, std::string(body)});
        auto f = notifications->fetchNotifications();
        // The future is awaited by the helper first; waitForFinished() then has nothing to block
        // on and rethrows the stored exception.
        ASSERT_TRUE(waitForFuture(f));
        try {
            f.waitForFinished();
            ADD_FAILURE() << body;
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Failed to fetch notifications: ")) << body;
        }
    }
}

}  // namespace
