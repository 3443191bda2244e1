/*
 * Drives the plans page and the notification bell with mouse clicks in a shown window, against a
 * local service whose routes can be held, overridden and counted. Each test logs in first; its
 * clicks then start requests through the service objects, and it waits for the loading or busy
 * state to end before it reads widgets, messages and recorded requests. A held route freezes a
 * request halfway, which makes in-between states visible and lets an answer arrive after the page
 * has moved on. Checks that nothing changed come after a wait for the late answer, since they
 * would otherwise pass too early.
 */
#include "features/account/notifications/NotificationBell.h"
#include "features/account/notifications/NotificationsApi.h"
#include "features/account/notifications/NotificationsPanelController.h"
#include "features/account/plans/PlansApi.h"
#include "features/account/plans/PlansController.h"
#include "features/account/plans/PlansScreen.h"
#include "PageWindowFixture.h"
#include "support/SettledWindow.h"
#include "support/WaitsForAnswers.h"
#include "support/WaitsForPosted.h"
#include "ui/components/AccountViews.h"
#include "ui/components/PageScaffold.h"
#include "ui/components/ParagraphView.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/navigation/NavController.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRoute.h"
#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace account;

namespace {

// The chosen plan's tile wears a light ring.
const QString kSelectedPlanBorder = QStringLiteral("2px solid ") + theme::css(theme::color(theme::kOnSurface));

// The texts of the labels inside `w`, in layout order.
QStringList labelTexts(const QWidget* w) {
    // findChildren follows the order in which children were added, so the result matches the
    // layout where labels are created in that order. Empty labels are left out, so a comparison
    // with an exact list says nothing about them.
    QStringList texts;
    for (const QLabel* l : w->findChildren<QLabel*>())
        if (!l->text().isEmpty()) texts << l->text();
    return texts;
}

// A left click at `pos` (window coordinates) delivered to whatever lies there, as a user's would be.
void clickWindowAt(QWidget* window, QPoint pos) {
    // QTest sends the click to the widget it is given without looking at what covers it, so the
    // target is looked up first. childAt gives null where no visible child lies, and the window
    // itself then takes the click.
    QWidget* target = window->childAt(pos);
    if (!target) target = window;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(window, pos));
}

// ---- plans page ----

// The plans page on a right-to-left window's navigator, over the local service,
// with the browser replaced by a recorder.
class PlansScreenTest : public PageWindowTest {
protected:
    // The base comes first because it provides the client. The launcher's `opens` list holds the
    // schemes it accepts; a test empties it to make opening the browser fail.
    void SetUp() override {
        PageWindowTest::SetUp();
        plansApi = std::make_unique<PlansApi>(client.get());
        plans = std::make_unique<PlansService>(plansApi.get());
        launcher.opens = {QStringLiteral("http"), QStringLiteral("https")};
        window.resize(1000, 1250);
    }

    // Returns while the load is still running, for tests that look at the loading state;
    // openLoaded() is the one that waits.
    PlansScreen* open() {
        PlansController::Dependencies deps;
        deps.plans = plans.get();
        deps.fetchAccount = [this] { return accounts->fetchCurrentUserProfile(); };
        deps.launcher = &launcher;
        // The callback may run when the window is gone, so the host is tracked by a QPointer. The
        // message is recorded before the host is checked, which lets a test count messages whether
        // or not a snackbar was shown.
        QPointer<QWidget> host(&window);
        auto* controller = new PlansController(deps, [this, host](const QString& m) {
            messages << m;
            if (host) showSnack(host, m);
        });
        auto* screen = createTrackedScreen<PlansScreen>(controller);
        // push() is not used here because it also waits for the window to settle, by which time
        // the load could be over.
        navigator->push(buildPageRoute(screen, AnimationType::fade, 0));
        navigator->finishTransition();
        return screen;
    }
    // The waits use EXPECT because ASSERT returns without a value and does not compile in a
    // function that returns one. After a timeout the screen is still returned and the test goes
    // on, already marked as failed.
    PlansScreen* openLoaded() {
        PlansScreen* screen = open();
        EXPECT_TRUE(waitUntil([&] { return !screen->controller()->loading(); }));
        EXPECT_TRUE(waitForSettledWindow(&window));
        return screen;
    }
    // Gives true as soon as neither button is busy, so it is of use only if the click before it
    // has already set the busy state. The tests check that state straight after a click, before
    // any events are processed. A timeout gives false.
    bool idle(PlansScreen* s) {
        return waitUntil([&] { return !s->applyButton()->isBusy() && !s->payButton()->isBusy(); });
    }
    // Replaces whatever the field held and returns with the check still under way; callers wait
    // with idle() before reading the outcome.
    void applyCode(PlansScreen* s, const QString& code) {
        s->textField()->setText(code);
        QTest::mouseClick(s->applyButton(), Qt::LeftButton);
    }
    // The newest snackbar: the ones queued before it are taken down first.
    QString snack() {
        // Hides the base version, which reads whatever is showing and would give an older message
        // when several were raised in a row. With two waiting behind the current one, the loop
        // runs twice: each pass takes one down and waits for the next to appear, until the last
        // one shows.
        SnackbarHost* host = SnackbarHost::of(&window);
        while (host->pendingCount() > 0) {
            host->hideCurrent();
            waitUntil([&] { return host->currentSnack() != nullptr; }, 5000);
        }
        return host->currentText();
    }
    void shoot(const QString& name) {
        EXPECT_TRUE(waitForSettledWindow(&window));  // the payment box's 200 ms and the snackbar
        window.grab().save(testPicturePath(name));
    }

    // Each object is given a raw pointer to the one before it. Members are destroyed in reverse
    // order, so the service goes before the api it points to.
    std::unique_ptr<PlansApi> plansApi;
    std::unique_ptr<PlansService> plans;
    FakeUrlLauncher launcher;
    QStringList messages;
};

TEST_F(PlansScreenTest, LoadsTheDaysAndTheTilesInTheServersOrder) {
    loginWith(sample::kVipToken);
    // Held before the page opens; otherwise the plans could arrive before the loading view is
    // looked at.
    auto plansList = service.holdRoute(kPlansPath.toStdString());
    PlansScreen* screen = open();
    EXPECT_EQ(screen->pageDescriptor().key, "subscription");
    EXPECT_EQ(screen->pageDescriptor().title, QStringLiteral("اشتراک"));
    EXPECT_TRUE(screen->loadingView()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return plansList->held(); }, 10000));
    // The plans are asked for only after the profile has succeeded, so at this point half of the
    // load is done and the loading view must still be up.
    EXPECT_TRUE(screen->loadingView()->isVisible());
    plansList->release();
    ASSERT_TRUE(waitUntil([&] { return !screen->controller()->loading(); }, 10000));
    EXPECT_FALSE(screen->loadingView()->isVisible());
    EXPECT_EQ(screen->daysText()->text(), QStringLiteral("42 روز "));

    const QList<QWidget*> tiles = screen->planTiles();
    ASSERT_EQ(tiles.size(), 3);
    EXPECT_EQ(labelTexts(tiles[0]),
              (QStringList{QStringLiteral("اشتراک یک ماهه"), "150,000", QStringLiteral("تومان")}));
    // A plan with an old price has four labels instead of three: the old price and its unit share
    // one, while the current price and its unit have one each.
    EXPECT_EQ(labelTexts(tiles[1]),
              (QStringList{QStringLiteral("اشتراک سه ماهه"), QStringLiteral("450,000 تومان"), "399,000",
                           QStringLiteral("تومان")}));
    // Only the original price is struck through.
    for (const QLabel* l : tiles[1]->findChildren<QLabel*>())
        EXPECT_EQ(l->font().strikeOut(), l->text() == QStringLiteral("450,000 تومان")) << l->text().toStdString();
    // Qt shows a child added to a shown layout one event turn later.
    EXPECT_TRUE(waitUntil([&] { return std::ranges::all_of(tiles, &QWidget::isVisible); }));
    for (QWidget* t : tiles) EXPECT_EQ(t->height(), 60);
    // Nothing has been clicked yet, so this shows that loading chooses the first plan by itself.
    EXPECT_TRUE(tiles[0]->styleSheet().contains(kSelectedPlanBorder));
    EXPECT_FALSE(tiles[1]->styleSheet().contains(kSelectedPlanBorder));
    EXPECT_FALSE(screen->discountLine()->isVisible());
    EXPECT_TRUE(messages.isEmpty());

    // The crypto option only announces itself; the bank gateway stays chosen.
    // The label keeps its letters ("بزودی", not "به‌زودی").
    QStringList optionTexts;
    for (QLabel* l : screen->cryptoOption()->findChildren<QLabel*>()) optionTexts << l->text();
    EXPECT_TRUE(optionTexts.contains(QStringLiteral("رمز ارز (بزودی)"))) << optionTexts.join('|').toStdString();
    QTest::mouseClick(screen->cryptoOption(), Qt::LeftButton);
    EXPECT_EQ(snack(), QStringLiteral("پرداخت ارزی به زودی فعال می‌شود."));
    EXPECT_FALSE(screen->cryptoOption()->isChosen());
    ASSERT_TRUE(waitForSettledWindow(&window));
    // Read once the window has settled, so that a fill which had begun to animate after the click
    // would show up as a value above 0.
    EXPECT_EQ(screen->cryptoOption()->fill(), 0.0);
}

TEST_F(PlansScreenTest, AFailedLoadShowsTheMessageAndAnEmptyCard) {
    // The two cases fail at different steps. When only the plans fail, the profile has already
    // been read and its 42 days stay; when the profile fails, the count reads 0 and the plans are
    // never asked for.
    const struct {
        const char* name;
        bool profileFails;
        const char* days;
    } cases[] = {{"plans fail", false, "42 روز "}, {"profile fails", true, "0 روز "}};
    loginWith(sample::kVipToken);
    for (const auto& k : cases) {
        service.clearOverrides();
        service.overrideRoute(kPlansPath.toStdString(), RouteOverride{500, std::string("{}")});
        if (k.profileFails)
            service.overrideRoute(kUserProfilePath.toStdString(), RouteOverride{500, std::string("{}")});
        messages.clear();
        // Requests add up over the cases, so the count is taken before opening and only the
        // difference is compared: 1 for the first case, 0 for the second.
        const size_t plansAsked = requestCount(kPlansPath);
        PlansScreen* screen = openLoaded();
        EXPECT_EQ(messages, QStringList{QStringLiteral("خطا در دریافت اطلاعات از سرور")}) << k.name;
        EXPECT_EQ(snack(), QStringLiteral("خطا در دریافت اطلاعات از سرور")) << k.name;
        EXPECT_TRUE(screen->planTiles().isEmpty()) << k.name;
        EXPECT_EQ(screen->daysText()->text(), QString::fromUtf8(k.days)) << k.name;
        // A failed profile skips the plans request.
        EXPECT_EQ(requestCount(kPlansPath) - plansAsked, k.profileFails ? 0u : 1u) << k.name;
        if (!k.profileFails) shoot("plans_failed.png");

        // Paying with no plans asks nothing.
        QTest::mouseClick(screen->payButton(), Qt::LeftButton);
        EXPECT_EQ(snack(), QStringLiteral("طرح‌های اشتراک بارگذاری نشده‌اند."))
            << k.name;
        EXPECT_EQ(requestCount(kBuyPlanPath), 0u);
        // Takes this case's page off, so the next one opens over the empty base page again.
        navigator->pop();
        navigator->finishTransition();
    }
    // Each opening loads afresh.
    service.clearOverrides();
    PlansScreen* again = openLoaded();
    EXPECT_EQ(again->planTiles().size(), 3);
}

TEST_F(PlansScreenTest, ADiscountShowsTheFinalPriceAndBelongsToItsPlan) {
    loginWith(sample::kFreeToken);
    PlansScreen* screen = openLoaded();
    EXPECT_EQ(screen->daysText()->text(), QStringLiteral("0 روز "));  // a free account reads 0
    QTest::mouseClick(screen->planTiles()[2], Qt::LeftButton);
    EXPECT_EQ(screen->controller()->selectedIndex(), 2);
    EXPECT_TRUE(screen->planTiles()[2]->styleSheet().contains(kSelectedPlanBorder));

    applyCode(screen, QStringLiteral("YEARLY35"));
    // No events have been processed since the click, so the button must turn busy and disabled
    // within the click itself. That also keeps a second click from sending the same code twice.
    EXPECT_TRUE(screen->applyButton()->isBusy());
    EXPECT_FALSE(screen->applyButton()->isEnabled());
    ASSERT_TRUE(idle(screen));
    EXPECT_TRUE(screen->discountLine()->isVisible());
    // 35 percent off 1,250,000 leaves 812,500. The line carries both the percentage and the final
    // price, so each must belong to the third plan.
    EXPECT_EQ(screen->discountLine()->text(),
              QStringLiteral(
                  "تخفیف 35 درصدی اعمال شد. مبلغ نهایی 812,500 تومان می‌باشد."));
    EXPECT_TRUE(messages.isEmpty());
    shoot("plans_discount.png");

    // The chosen tile again keeps the code and the field; another plan drops both.
    QTest::mouseClick(screen->planTiles()[2], Qt::LeftButton);
    EXPECT_EQ(screen->textField()->text(), "YEARLY35");
    EXPECT_TRUE(screen->discountLine()->isVisible());
    QTest::mouseClick(screen->planTiles()[0], Qt::LeftButton);
    // The field, the discount line and the controller's stored code are checked one by one,
    // because clearing only the visible parts would still send the old code with the next payment.
    EXPECT_EQ(screen->textField()->text(), "");
    EXPECT_FALSE(screen->discountLine()->isVisible());
    EXPECT_EQ(screen->controller()->discountCode(), "");

    // A code for every plan: 150,000 less 20 percent.
    applyCode(screen, QStringLiteral("KAVORO20"));
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(screen->discountLine()->text(),
              QStringLiteral(
                  "تخفیف 20 درصدی اعمال شد. مبلغ نهایی 120,000 تومان می‌باشد."));

    // Refusals show the server's words and clear an accepted discount.
    const struct {
        const char* code;
        const char* message;
    } refused[] = {{"YEARLY35", "این کد برای این طرح معتبر نیست."}, {"NOPE-1404", "کد تخفیف نامعتبر است."}};
    // The order matters: KAVORO20 was accepted just before, so the first refusal has a discount to
    // clear and must take the price from 120,000 back to 150,000. The second starts with none and
    // must leave it at 150,000.
    for (const auto& k : refused) {
        applyCode(screen, QString::fromUtf8(k.code));
        ASSERT_TRUE(idle(screen));
        EXPECT_EQ(snack(), QString::fromUtf8(k.message)) << k.code;
        EXPECT_FALSE(screen->discountLine()->isVisible()) << k.code;
        EXPECT_EQ(screen->controller()->finalPrice(), 150000) << k.code;
        EXPECT_EQ(screen->textField()->text(), QString::fromUtf8(k.code));  // what was typed stays
    }
    shoot("plans_discount_refused.png");
}

TEST_F(PlansScreenTest, AnAnswerForAPlanLeftBehindChangesNothing) {
    loginWith(sample::kFreeToken);
    PlansScreen* screen = openLoaded();
    auto check = service.holdRoute(kCheckDiscountPath.toStdString());
    applyCode(screen, QStringLiteral("KAVORO20"));
    EXPECT_TRUE(screen->applyButton()->isBusy());
    // The request has to reach the service before the plan changes; only then is its answer one
    // for the plan left behind.
    ASSERT_TRUE(waitUntil([&] { return check->held(); }, 10000));
    QTest::mouseClick(screen->planTiles()[1], Qt::LeftButton);
    // Changing the plan frees the button at once, although the old request is still unanswered.
    EXPECT_FALSE(screen->applyButton()->isBusy());
    EXPECT_EQ(screen->textField()->text(), "");
    check->release();
    // Without this wait the checks below could pass simply because the answer had not arrived yet.
    ASSERT_TRUE(waitForAnswersHandled(client->networkAccessManager()));  // the left-behind answer has come
    EXPECT_FALSE(screen->discountLine()->isVisible());
    // The second plan's own price. Had the late 20 percent been applied to it, this would read
    // 319,200.
    EXPECT_EQ(screen->controller()->finalPrice(), 399000);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PlansScreenTest, PayingOpensThePaymentPageThroughTheOpener) {
    loginWith(sample::kFreeToken);
    PlansScreen* screen = openLoaded();
    QTest::mouseClick(screen->planTiles()[2], Qt::LeftButton);
    applyCode(screen, QStringLiteral("YEARLY35"));
    ASSERT_TRUE(idle(screen));
    QTest::mouseClick(screen->payButton(), Qt::LeftButton);
    // Busy and disabled within the click, as with the code button, so idle() below cannot return
    // before the payment request has begun.
    EXPECT_TRUE(screen->payButton()->isBusy());
    EXPECT_FALSE(screen->payButton()->isEnabled());
    ASSERT_TRUE(idle(screen));
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_TRUE(launcher.opened[0].toString().startsWith(url("/pay/")));
    // back() is the newest request to this path; the same variable is filled again further down
    // for the payment without a discount.
    auto req = service.requestsTo(kBuyPlanPath.toStdString()).back();
    EXPECT_EQ(req.form.at("plan_key"), "vip_12");
    EXPECT_EQ(req.form.at("discount_code"), "YEARLY35");
    EXPECT_TRUE(messages.isEmpty());
    // The page stays as it was: the discount line and the chosen plan.
    EXPECT_TRUE(screen->discountLine()->isVisible());
    // Still the single request from opening the page: paying does not load the plans again.
    EXPECT_EQ(requestCount(kPlansPath), 1u);

    // An address the browser must not get is the transaction error; the server's own refusal is its words.
    const struct {
        // All three answers come with status 200, so the outcome depends on the body alone. The
        // first address has a scheme that is not a web one, the second has no scheme at all, and
        // the third answer reports an error with a message of its own.
        const char* answer;
        const char* message;
    } refused[] = {
        {R"j({"status":"success","payment_url":"javascript:alert(1)"})j", "خطا در ایجاد تراکنش پرداخت"},
        {R"({"status":"success","payment_url":"pay/7001"})", "خطا در ایجاد تراکنش پرداخت"},
        {R"({"status":"error","message":"درگاه بانکی موقتاً در دسترس نیست"})", "درگاه بانکی موقتاً در دسترس نیست"},
    };
    // Drops the address opened above, so the empty list checked after the loop speaks for the
    // refused answers only.
    launcher.opened.clear();
    for (const auto& k : refused) {
        service.overrideRoute(kBuyPlanPath.toStdString(), RouteOverride{200, std::string(k.answer)});
        QTest::mouseClick(screen->payButton(), Qt::LeftButton);
        ASSERT_TRUE(idle(screen));
        EXPECT_EQ(snack(), QString::fromUtf8(k.message)) << k.answer;
        EXPECT_TRUE(screen->payButton()->isEnabled());
    }
    EXPECT_TRUE(launcher.opened.isEmpty());

    // Without a discount the code sent is empty; a browser that will not open says so.
    service.clearOverrides();
    // With the overrides gone the service gives a usable address again, and an empty scheme list
    // makes the launcher turn it down. Choosing the first plan drops YEARLY35, which is why the
    // code goes out empty. The field itself is still sent, since at() would throw if it were
    // missing.
    launcher.opens.clear();
    QTest::mouseClick(screen->planTiles()[0], Qt::LeftButton);
    QTest::mouseClick(screen->payButton(), Qt::LeftButton);
    ASSERT_TRUE(idle(screen));
    req = service.requestsTo(kBuyPlanPath.toStdString()).back();
    EXPECT_EQ(req.form.at("plan_key"), "vip_1");
    EXPECT_EQ(req.form.at("discount_code"), "");
    EXPECT_EQ(snack(), QStringLiteral("امکان باز کردن مرورگر وجود ندارد"));
}

TEST_F(PlansScreenTest, PlanTextsArePlainAndMissingOnesAreNeverNull) {
    loginWith(sample::kFreeToken);
    // The first plan carries markup in its title, and the second has neither a title nor a price
    // text.
    service.overrideRoute(kPlansPath.toStdString(), RouteOverride{200, std::string(R"({"status":"success","data":[
                              {"key":"vip_1","title":"<b>ویژه</b> <img src=x>","price":150000,"priceText":"150,000"},
                              {"key":"vip_2","price":99000}]})")});
    PlansScreen* screen = openLoaded();
    ASSERT_EQ(screen->planTiles().size(), 2);
    // A QLabel left on its automatic format would render the tags, so the format is checked as
    // well as the text, which must still hold the markup letter for letter.
    for (const QLabel* l : screen->planTiles()[0]->findChildren<QLabel*>()) EXPECT_EQ(l->textFormat(), Qt::PlainText);
    EXPECT_TRUE(labelTexts(screen->planTiles()[0]).contains(QStringLiteral("<b>ویژه</b> <img src=x>")));
    // labelTexts() skips empty labels, so a missing title may show as nothing at all but not as
    // the word null.
    for (const QString& t : labelTexts(screen->planTiles()[1])) EXPECT_FALSE(t.contains("null")) << t.toStdString();
}

// ---- notifications bell and panel ----

// A right-to-left window with a top row holding the bell at its right end, as
// the top bar holds it; the bell's panels read the local service.
class NotificationBellTest : public AccountServiceTest {
protected:
    void SetUp() override {
        AccountServiceTest::SetUp();
        api = std::make_unique<NotificationsApi>(client.get());
        notifications = std::make_unique<NotificationsService>(api.get());
        window.setLayoutDirection(Qt::RightToLeft);
        fillWithPageBackground(&window);
        window.resize(900, 620);
        auto* col = new QVBoxLayout(&window);
        col->setContentsMargins(24, 20, 24, 20);
        bar = new QWidget(&window);
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(0, 0, 0, 0);
        bell = new NotificationBell(bar);
        // Each call makes a new panel with a new controller, and creating the controller already
        // starts a load. That is how opening the panel again brings a fresh list without any
        // reload call.
        bell->setPanelFactory([this] {
            return new NotificationsPanel(
                new NotificationsPanelController([this] { return notifications->fetchNotifications(); }));
        });
        // In a right-to-left row the first item goes to the right end, and the stretch after it
        // keeps it there.
        row->addWidget(bell);
        row->addStretch(1);
        col->addWidget(bar);
        auto* below = new QLabel(QStringLiteral("صفحه زیر پنل"), &window);
        below->setAlignment(Qt::AlignCenter);
        below->setStyleSheet(QStringLiteral("color:#777;"));
        col->addWidget(below, 1);
        window.show();
        ASSERT_TRUE(waitForSettledWindow(&window));
    }
    void TearDown() override {
        // The widgets are destroyed with the fixture's members, after this method, so the window
        // is hidden while the services still exist.
        window.hide();
        AccountServiceTest::TearDown();
    }

    // Opens the panel with a tap on the bell and waits until it stops loading and has faded in.
    NotificationsPanel* openPanel() {
        // The click opens the panel within the call, so isOpen() and panel() can be read straight
        // away. Null is returned when there is no panel, and callers assert on it before going on.
        QTest::mouseClick(bell, Qt::LeftButton);
        EXPECT_TRUE(bell->isOpen());
        NotificationsPanel* panel = bell->panel();
        EXPECT_NE(panel, nullptr);
        if (!panel) return nullptr;
        EXPECT_TRUE(waitUntil([&] { return !panel->controller()->loading(); }));
        EXPECT_TRUE(waitForSettledWindow(&window));  // faded in
        return panel;
    }
    bool closed() {
        // Both have to hold: after a tap the overlay entry is still there while the panel fades
        // out.
        return waitUntil([&] { return !bell->isOpen() && !bell->overlayEntry(); });
    }
    void shoot(const QString& name) { window.grab().save(testPicturePath(name)); }

    std::unique_ptr<NotificationsApi> api;
    std::unique_ptr<NotificationsService> notifications;
    QWidget window;
    // The window owns both widgets through their parents, so these are plain pointers; a test that
    // deletes the bell resets its pointer itself.
    QWidget* bar = nullptr;
    NotificationBell* bell = nullptr;
};

TEST_F(NotificationBellTest, OpensUnderTheBellWithTheListAndClosesOnASecondTap) {
    loginWith(sample::kVipToken);
    EXPECT_FALSE(bell->isOpen());
    EXPECT_EQ(bell->size(), QSize(50, 50));
    QTest::mouseClick(bell, Qt::LeftButton);
    NotificationsPanel* panel = bell->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->controller()->loading());
    ASSERT_TRUE(waitUntil([&] { return panel->tiles().size() == 5; }));
    ASSERT_TRUE(waitForSettledWindow(&window));

    // 280 wide, its right edge on the bell's, 10 below the bell; at most 403 high, scrolling inside.
    const QRect bellRect(bell->mapTo(&window, QPoint(0, 0)), bell->size());
    // Both rectangles are mapped to window coordinates, since the bell and the panel have
    // different parents and their own positions could not be compared.
    const QRect panelRect(panel->mapTo(&window, QPoint(0, 0)), panel->size());
    EXPECT_EQ(panelRect.width(), 280);
    EXPECT_EQ(panelRect.right(), bellRect.right());
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to step below the bell
    // before the gap of 10. With a bell 50 high at y 20, bottom() is 69 and the panel starts at
    // 80. The right edges are both inclusive and compare directly.
    EXPECT_EQ(panelRect.top(), bellRect.bottom() + 1 + 10);
    // The sample list is taller than the limit, so the height lands exactly on it.
    EXPECT_EQ(panelRect.height(), 403);
    EXPECT_TRUE(panel->isVisible());

    // In the server's order, read or not; the one without a title has an empty title line.
    const QList<NotificationTile*> tiles = panel->tiles();
    EXPECT_EQ(tiles[0]->titleLabel()->text(), QStringLiteral("قسمت جدید منتشر شد"));
    EXPECT_EQ(tiles[1]->titleLabel()->text(), QStringLiteral("تمدید اشتراک"));
    EXPECT_EQ(tiles[3]->titleLabel()->text(), "");
    EXPECT_EQ(tiles[4]->titleLabel()->text(), QStringLiteral("فیلم درخواستی شما اضافه شد"));
    for (NotificationTile* t : tiles) {
        EXPECT_EQ(t->titleLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(t->dateLabel()->layoutDirection(), Qt::LeftToRight);
        EXPECT_FALSE(t->dateLabel()->text().isEmpty());
    }
    // Compares the dates with each other and not with fixed texts, which shows that each tile gets
    // its own.
    EXPECT_NE(tiles[0]->dateLabel()->text(), tiles[1]->dateLabel()->text());
    // The long message wraps onto many lines within the tile.
    auto* longMessage = tiles[2]->findChild<ParagraphView*>();
    ASSERT_NE(longMessage, nullptr);
    // A message cut short or kept on one line would not reach five line heights, and the width
    // limit of 250 shows that the text wrapped instead of widening the tile.
    EXPECT_GT(longMessage->height(), 5 * QFontMetrics(longMessage->font()).height());
    EXPECT_LE(longMessage->width(), 280 - 30);
    shoot("notifications_panel.png");

    QTest::mouseClick(bell, Qt::LeftButton);
    EXPECT_TRUE(bell->overlayEntry() != nullptr);  // fading out first
    ASSERT_TRUE(closed());

    // Each opening loads afresh.
    const size_t asked = requestCount(kNotificationsPath);
    ASSERT_NE(openPanel(), nullptr);
    EXPECT_EQ(requestCount(kNotificationsPath), asked + 1);
}

TEST_F(NotificationBellTest, ATapOutsideClosesThePanelAndReachesThePage) {
    loginWith(sample::kVipToken);
    // Placed by hand, outside the layout, and shown explicitly because a child added to a visible
    // window starts hidden. It covers x 40 to 159, far left of the panel, which hangs from the
    // bell at the right end.
    auto* under = new QPushButton(QStringLiteral("زیر"), &window);
    under->setGeometry(40, 500, 120, 40);
    under->show();
    int pressed = 0;
    QObject::connect(under, &QPushButton::clicked, [&] { ++pressed; });
    ASSERT_NE(openPanel(), nullptr);
    // Goes through the hit test and not straight to the button: an overlay that swallowed the tap
    // would leave the count at 0 even though the panel closed.
    clickWindowAt(&window, QPoint(100, 520));
    EXPECT_EQ(pressed, 1);
    ASSERT_TRUE(closed());

    // A tap inside the panel leaves it open.
    NotificationsPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    clickWindowAt(&window, panel->mapTo(&window, QPoint(140, 100)));
    ASSERT_TRUE(waitForSettledWindow(&window));  // a panel on its way out would be gone by now
    EXPECT_TRUE(bell->isOpen());
    // The same panel as before the tap, so it was not closed and opened again in between.
    EXPECT_EQ(bell->panel(), panel);
}

TEST_F(NotificationBellTest, OnlyTheLatestLoadOfThePanelApplies) {
    loginWith(sample::kVipToken);
    auto hold = service.holdRoute(kNotificationsPath.toStdString());
    // Made without a bell, so the loads can be steered directly; the constructor sends the first
    // request, which the route then holds.
    NotificationsPanelController panel([this] { return notifications->fetchNotifications(); });
    ASSERT_TRUE(waitUntil([&] { return hold->held(); }));
    // The newer load fails; the older one's list, answered after it, must not bring the list back.
    service.overrideRoute(kNotificationsPath.toStdString(), RouteOverride{500, std::string("{}")});
    // The first request is already being held, so the override answers this second one only. The
    // newer load can therefore finish while the older is still open.
    panel.loadNotifications();
    ASSERT_TRUE(waitUntil([&] { return !panel.loading(); }));
    ASSERT_TRUE(panel.error().has_value());
    hold->release();
    ASSERT_TRUE(waitForAnswersHandled(client->networkAccessManager()));
    // All three values must still be those of the failed load: no items, not loading, and the
    // error kept.
    EXPECT_TRUE(panel.items().isEmpty());
    EXPECT_FALSE(panel.loading());
    EXPECT_TRUE(panel.error().has_value());
}

TEST_F(NotificationBellTest, EmptyAndFailedListsAndAReopenRetries) {
    loginWith(sample::kVipToken);
    // The first answer succeeds without a data field and counts as an empty list, not as an error.
    // In the last one an id sent as text makes the whole list fail, with the same words as a
    // failed request.
    const struct {
        const char* name;
        RouteOverride answer;
        const char* text;
    } cases[] = {
        {"empty", RouteOverride{200, std::string(R"({"status":"success"})")}, "اعلان جدیدی وجود ندارد."},
        {"failed", RouteOverride{500, std::string("{}")}, "خطا در ارتباط با سرور"},
        {"id as text", RouteOverride{200, std::string(R"({"status":"success","data":[{"id":"5"}]})")},
         "خطا در ارتباط با سرور"},
    };
    for (const auto& k : cases) {
        service.overrideRoute(kNotificationsPath.toStdString(), k.answer);
        NotificationsPanel* panel = openPanel();
        ASSERT_NE(panel, nullptr) << k.name;
        EXPECT_EQ(panel->stateText(), QString::fromUtf8(k.text)) << k.name;
        EXPECT_TRUE(panel->tiles().isEmpty()) << k.name;
        // With no tiles the panel shrinks to its text and does not keep its full height.
        EXPECT_LT(panel->height(), 403) << k.name;
        shoot(QStringLiteral("notifications_panel_%1.png").arg(QString::fromUtf8(k.name).replace(' ', '_')));
        // Closed completely before the next case, since only a new opening asks the service again.
        QTest::mouseClick(bell, Qt::LeftButton);
        ASSERT_TRUE(closed()) << k.name;
    }
    // The expected text stops after the colon, so the cause that follows it in the log is left
    // open.
    EXPECT_TRUE(logMentions(QStringLiteral("Error loading notifications: Failed to fetch notifications: ")));
    service.clearOverrides();
    NotificationsPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->tiles().size(), 5);
    EXPECT_EQ(panel->stateText(), "");
}

TEST_F(NotificationBellTest, TextsArePlainAndShortDatesShowNothing) {
    loginWith(sample::kVipToken);
    service.overrideRoute(kNotificationsPath.toStdString(),
                          RouteOverride{200, std::string(R"({"status":"success","data":[
                              {"id":1,"title":"<b>هشدار</b>","message":"<a href='x'>اینجا</a> را ببینید","created_at":"2026-12"},
                              {"id":2,"title":"بی‌تاریخ","message":"پیام","created_at":""},
                              {"id":3,"message":"بدون عنوان و تاریخ"},
                              {"id":4,"title":"جشنواره بزرگ پاییزی کاورو با تخفیف ویژه برای همه طرح‌های اشتراک و هدیه یک ماه رایگان برای کاربران قدیمی","message":"جزئیات در صفحه اشتراک.","created_at":"2026-11-30 08:00:00"}]})")});
    NotificationsPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // A short, an empty and a missing date, or a missing title, must not cost a tile: all four
    // entries are kept.
    ASSERT_EQ(panel->tiles().size(), 4);
    EXPECT_EQ(panel->tiles()[0]->titleLabel()->text(), QStringLiteral("<b>هشدار</b>"));
    EXPECT_EQ(panel->tiles()[0]->findChild<ParagraphView*>()->text(),
              QStringLiteral("<a href='x'>اینجا</a> را ببینید"));
    // The first three have a date cut to year and month, an empty one and none; each gives an
    // empty label, not part of a date.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(panel->tiles()[i]->dateLabel()->text(), "");
    // A long title stops at two lines with an ellipsis, beside its date.
    const QLabel* longTitle = panel->tiles()[3]->titleLabel();
    // The ellipsis is in the label's own text, so the title is shortened before it is set. The
    // height check below allows two line spacings and 2 pixels to spare.
    EXPECT_TRUE(longTitle->text().endsWith(QStringLiteral("…")));
    EXPECT_LE(longTitle->height(), 2 * QFontMetrics(longTitle->font()).lineSpacing() + 2);
    EXPECT_FALSE(panel->tiles()[3]->dateLabel()->text().isEmpty());
    shoot("notifications_panel_plain.png");
}

TEST_F(NotificationBellTest, AHiddenOrDestroyedBellTakesItsPanelAway) {
    loginWith(sample::kVipToken);
    ASSERT_NE(openPanel(), nullptr);
    // The bell itself is not hidden here, only its parent, so it has to notice that it is no
    // longer visible.
    bar->hide();  // the top bar stops showing the bell
    EXPECT_FALSE(bell->isOpen());
    // One delivery of posted events has to be enough. A wait such as closed() would also let a
    // fade-out pass.
    deliverPostedEvents();  // taken away at once, not faded out
    EXPECT_TRUE(OverlayLayer::of(&window)->entries().isEmpty());
    bar->show();

    ASSERT_NE(openPanel(), nullptr);
    // The panel lives in the window's overlay and not inside the bell, so deleting the bell must
    // take the overlay entry away explicitly. The pointer is reset because the fixture would
    // otherwise keep a dangling one.
    delete bell;
    bell = nullptr;
    deliverPostedEvents();  // taken away at once, not faded out
    EXPECT_TRUE(OverlayLayer::of(&window)->entries().isEmpty());
}

TEST_F(NotificationBellTest, AListArrivingAfterThePanelClosedIsDropped) {
    loginWith(sample::kVipToken);
    auto list = service.holdRoute(kNotificationsPath.toStdString());
    QTest::mouseClick(bell, Qt::LeftButton);
    // A QPointer turns null when its object is deleted, so the later check shows that the panel
    // was destroyed and not merely hidden.
    QPointer<NotificationsPanel> panel = bell->panel();
    ASSERT_TRUE(panel);
    // The request must be under way before the second tap; otherwise there would be no late answer
    // to drop.
    ASSERT_TRUE(waitUntil([&] { return list->held(); }, 10000));
    QTest::mouseClick(bell, Qt::LeftButton);
    ASSERT_TRUE(closed());
    EXPECT_TRUE(panel.isNull());
    list->release();
    ASSERT_TRUE(waitForAnswersHandled(client->networkAccessManager()));  // the late answer lands on nothing
    EXPECT_TRUE(OverlayLayer::of(&window)->entries().isEmpty());
}

}  // namespace
