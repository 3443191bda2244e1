/*
 * Drives the ticket list, the profile card and the new-ticket form in a window against a service
 * whose answers the tests hold, replace and record. The card, the list and the form work on one
 * shared TicketsController, so a ticket sent from the form shows up in the card's tile and in the
 * list's count. Where the state before the first answer matters, the order is: log in, hold the
 * route, make the controller, push the page, then release and wait until loading() turns false.
 * The sample account has eleven tickets, which the page sizes and counts below build on.
 */
#include "features/lists/support/NewTicketForm.h"
#include "features/lists/support/ProfileSupportCard.h"
#include "features/lists/support/TicketsController.h"
#include "features/lists/support/TicketsScreen.h"
#include "features/lists/support/TicketTile.h"
#include "ListsScreenFixture.h"
#include "support/SettledWindow.h"
#include "ui/components/AccountViews.h"
#include "ui/components/PaginationBar.h"
#include "ui/components/ParagraphView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace lists;

namespace {

class SupportScreensTest : public ListsScreenTest {
protected:
    // The controller gets a bare pointer to the fixture's profile, so it must not be used after
    // the fixture is gone.
    std::shared_ptr<TicketsController> makeController() {
        return std::make_shared<TicketsController>(TicketsController::Dependencies{profile.get(), {}});
    }
    TicketsScreen* openList(std::shared_ptr<TicketsController> c) {
        auto* screen = createTrackedScreen<TicketsScreen>(std::move(c));
        push(screen);
        return screen;
    }
    // The list is held, so that the page is seen before it arrives; `release` lets it through.
    std::shared_ptr<RouteHold> holdTickets() { return service.holdRoute(account::kTicketsPath.toStdString()); }
    // Waits until the request has reached the held route before letting it go. A failed ASSERT
    // here leaves only this helper, not the test that called it.
    static void release(const std::shared_ptr<RouteHold>& hold) {
        ASSERT_TRUE(waitUntil([&] { return hold->held(); }));
        hold->release();
    }
    // Short snackbars, so that one queued behind another shows soon.
    ScopedNavigationTimings fast{[] {
        // The lambda is called on the spot as a member initializer, so these timings are built
        // with the fixture object, before SetUp and before a test pushes a page.
        NavigationTimings t;
        t.snackDurationMs = 300;
        t.playbackScale = 0.2;
        return t;
    }()};
    QStringList numbersOf(TicketsScreen* s) {
        QStringList out;
        for (PageNumberButton* b : s->pager()->numbers()) out << b->text();
        return out;
    }
};

TEST_F(SupportScreensTest, TheListPagesByFiveWithEveryStatusAndReply) {
    loginWith(sample::kVipToken);
    // The hold comes before the controller is made, so that the first load cannot be answered
    // before the empty state is looked at.
    auto held = holdTickets();
    auto controller = makeController();
    TicketsScreen* screen = openList(controller);
    // Before the first load ends the list says it is empty; no indicator.
    EXPECT_TRUE(controller->loading());
    EXPECT_TRUE(screen->emptyText()->isVisible());
    release(held);
    ASSERT_TRUE(waitUntil([&] { return !controller->loading(); }));
    service.clearOverrides();
    EXPECT_FALSE(screen->emptyText()->isVisible());
    // The tiles come a few per turn.
    ASSERT_TRUE(waitUntil([&] { return screen->tiles().size() == 5; })) << screen->tiles().size();
    // Eleven tickets at five a page make three pages: 5, 5 and 1.
    EXPECT_EQ(numbersOf(screen), (QStringList{"1", "2", "3"}));
    EXPECT_FALSE(screen->pager()->backArrow()->isEnabled());
    EXPECT_TRUE(screen->pager()->forwardArrow()->isEnabled());

    // Statuses 0, 1, 2, 3 and a text that is no number; replies null, text, text, "" and missing.
    const struct {
        // What one tile must show: the chip's text, its colour as #aarrggbb (so "#ff" means
        // opaque), and whether there is a reply label at all.
        const char* label;
        const char* fill;
        bool reply;
    } expected[] = {{"در حال بررسی", "#ff1976d2", false},
                    {"پاسخ داده شد", "#ff4caf50", true},
                    {"بسته شده", "#ff9e9e9e", true},
                    {"در حال بررسی", "#ff1976d2", false},
                    {"در حال بررسی", "#ff1976d2", false}};
    for (int i = 0; i < 5; ++i) {
        TicketTile* t = screen->tiles()[i];
        EXPECT_EQ(t->statusChip()->text(), QString::fromUtf8(expected[i].label)) << i;
        EXPECT_EQ(t->statusChip()->fill().name(QColor::HexArgb), expected[i].fill) << i;
        // A null, empty or missing reply makes no label, so replyLabel() is null for tiles 0, 3
        // and 4. Likewise status 3 and the text status fall back to the chip of status 0.
        EXPECT_EQ(t->replyLabel() != nullptr, expected[i].reply) << i;
        // Plain text keeps QLabel from guessing that a text with tags in it is rich text and
        // rendering it.
        EXPECT_EQ(t->statusChip()->textFormat(), Qt::PlainText);
    }
    EXPECT_TRUE(screen->tiles()[1]->replyLabel()->text().startsWith(QStringLiteral("پاسخ مدیر:\n")));
    EXPECT_EQ(screen->tiles()[1]->replyLabel()->textFormat(), Qt::PlainText);
    shoot("tickets-page.png");

    // A long message is cut after four lines.
    window.resize(420, 900);
    // The narrower window wraps the text into more lines, and the new layout may come in a later
    // turn, hence the wait. Tile 1 is short enough to stay whole at the same width.
    EXPECT_TRUE(waitUntil([&] { return screen->tiles()[0]->descriptionView()->isCut(); }));
    EXPECT_FALSE(screen->tiles()[1]->descriptionView()->isCut());
    window.resize(1000, 900);

    // The buttons are indexed from 0, so index 2 is the one labelled "3".
    QTest::mouseClick(screen->pager()->numbers()[2], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->page() == 3; })) << screen->page();
    // Two full pages take ten of the eleven tickets, which leaves one. A single tile is there with
    // the page change, while the five of page 2 need a wait.
    ASSERT_EQ(screen->tiles().size(), 1);
    EXPECT_TRUE(screen->pager()->backArrow()->isEnabled());
    EXPECT_FALSE(screen->pager()->forwardArrow()->isEnabled());
    QTest::mouseClick(screen->pager()->backArrow(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->page() == 2; })) << screen->page();
    EXPECT_TRUE(waitUntil([&] { return screen->tiles().size() == 5; })) << screen->tiles().size();
}

TEST_F(SupportScreensTest, TheCardShowsTheFirstTicketAndOpensTheListAndTheForm) {
    loginWith(sample::kVipToken);
    auto held = holdTickets();
    auto controller = makeController();
    auto* card = new ProfileSupportCard(controller);
    push(card);
    EXPECT_TRUE(card->loadingIndicator()->isVisible());
    release(held);
    ASSERT_TRUE(waitUntil([&] { return !controller->loading(); }));
    service.clearOverrides();
    ASSERT_NE(card->ticketTile(), nullptr);
    // findChildren searches the whole subtree, so this shows that just one tile was built although
    // the controller holds eleven tickets.
    EXPECT_EQ(card->findChildren<TicketTile*>().size(), 1);
    EXPECT_EQ(card->ticketTile()->titleLabel()->text(), QStringLiteral("مشکل در پخش آنلاین"));
    // "مشاهده همه" is dark: no red anywhere on it, its edge included.
    {
        // The button is grabbed only once the window is at rest, so that no half-finished
        // transition colours the pixels.
        ASSERT_TRUE(waitForSettledWindow(&window));
        const QImage button = card->allTicketsButton()->grab().toImage();
        int red = 0;
        for (int y = 0; y < button.height(); ++y)
            for (int x = 0; x < button.width(); ++x) {
                const QRgb c = button.pixel(x, y);
                // A pixel counts as red when red is strong and both others are weak: (200, 40, 40)
                // counts, white does not, since its green is 255.
                if (qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90) ++red;
            }
        EXPECT_EQ(red, 0);
    }

    // From the list: blank fields send nothing; a good send closes the form and the list.
    QTest::mouseClick(card->allTicketsButton(), Qt::LeftButton);
    settleNavigation();
    auto* list = qobject_cast<TicketsScreen*>(top());
    ASSERT_NE(list, nullptr);
    // Both pages must hold the same controller, or the ticket sent further down would not reach
    // the card's tile.
    EXPECT_EQ(list->controller(), controller.get());
    QTest::mouseClick(list->newTicketButton(), Qt::LeftButton);
    settleNavigation();
    auto* form = qobject_cast<NewTicketForm*>(top());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->fromTicketsScreen());
    // Three spaces are not empty text, so this passes only if the subject is trimmed before it is
    // checked. The message is filled in, which shows that one blank field is enough to stop the
    // send.
    form->subjectController()->setText(QStringLiteral("   "));
    form->messageController()->setPlainText(QStringLiteral("متن"));
    QTest::mouseClick(form->sendButton(), Qt::LeftButton);
    EXPECT_EQ(snack(), QStringLiteral("لطفاً همه فیلدها را پر کنید."));
    // The one request is the first load of the list.
    EXPECT_EQ(requestCount(account::kTicketsPath), 1u);

    form->subjectController()->setText(QStringLiteral("  قطعی صدا "));
    form->messageController()->setPlainText(QStringLiteral("\n صدای قسمت دوم قطع است.  "));
    QTest::mouseClick(form->sendButton(), Qt::LeftButton);
    // Checked right after the click, before the event loop can deliver the answer.
    EXPECT_TRUE(form->sendButton()->isBusy());
    ASSERT_TRUE(waitUntil([&] { return top() == card; }));
    // Request 0 was the load of the list, so index 1 is the send.
    const auto post = service.requestsTo(account::kTicketsPath.toStdString())[1];
    // Spaces and line breaks around the typed texts are gone from what is sent, while those inside
    // stay.
    EXPECT_EQ(post.form.at("subject"), "قطعی صدا");
    EXPECT_EQ(post.form.at("message"), "صدای قسمت دوم قطع است.");
    ASSERT_TRUE(waitUntil([&] { return snack() == QStringLiteral("تیکت شما با موفقیت ارسال شد."); }));
    ASSERT_NE(card->ticketTile(), nullptr);
    // The new ticket has taken the first place, the one that the card shows.
    EXPECT_EQ(card->ticketTile()->titleLabel()->text(), QStringLiteral("قطعی صدا"));

    // From the card only the form closes.
    QTest::mouseClick(card->newTicketButton(), Qt::LeftButton);
    settleNavigation();
    form = qobject_cast<NewTicketForm*>(top());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->fromTicketsScreen());
    typeInto(form->subjectController(), QStringLiteral("دومی"));
    form->messageController()->setPlainText(QStringLiteral("متن دوم"));
    form->submitTicketForm();
    ASSERT_TRUE(waitUntil([&] { return top() == card; }));
    // The card is on top, so a depth of 2 means one page below it and no list left between.
    EXPECT_EQ(navigator->depth(), 2);
}

TEST_F(SupportScreensTest, AFailedOrSignedOutSendKeepsTheForm) {
    loginWith(sample::kVipToken);
    auto controller = makeController();
    // The first load must be over before the route is overridden, or it could receive the error
    // answer meant for the send.
    ASSERT_TRUE(waitUntil([&] { return !controller->loading(); }));
    auto* form = new NewTicketForm(controller, false);
    push(form);
    // The HTTP status is 200, so the failure can be told only from the "status" in the body.
    service.overrideRoute(account::kTicketsPath.toStdString(),
                          RouteOverride{200, std::string(R"({"status":"error"})"), "application/json"});
    form->subjectController()->setText(QStringLiteral("موضوع"));
    form->messageController()->setPlainText(QStringLiteral("پیام"));
    form->submitTicketForm();
    // Both parts are needed: the status gives the outcome, and submitting() tells that the send is
    // over, which the check of the enabled button relies on.
    ASSERT_TRUE(
        waitUntil([&] { return controller->status() == TicketActionStatus::error && !controller->submitting(); }));
    // Gives a wrongly closed form or a stray snackbar time to appear before their absence is
    // checked.
    ASSERT_TRUE(waitForSettledWindow(&window));
    EXPECT_EQ(top(), form);
    EXPECT_EQ(form->subjectController()->text(), QStringLiteral("موضوع"));
    EXPECT_TRUE(form->sendButton()->isEnabled());
    EXPECT_EQ(snack(), QString());

    resetSessionForTests();
    form->submitTicketForm();
    ASSERT_TRUE(waitUntil([&] { return !snack().isEmpty(); }));
    EXPECT_EQ(snack(), QStringLiteral("ابتدا وارد حساب کاربری شوید."));
    // The error of the earlier send is not left standing: a signed-out attempt ends in idle.
    EXPECT_EQ(controller->status(), TicketActionStatus::idle);
    EXPECT_EQ(top(), form);
}

TEST_F(SupportScreensTest, TheListOutlivesTheCardThatOpenedIt) {
    loginWith(sample::kVipToken);
    // The pushed page is a plain host, so the card inside it can be deleted while the page itself
    // stays in the navigator.
    auto* host = new QWidget;
    auto* card = new ProfileSupportCard(makeController(), host);
    push(host);
    ASSERT_TRUE(waitUntil([&] { return !card->controller()->loading(); }));
    QTest::mouseClick(card->allTicketsButton(), Qt::LeftButton);
    settleNavigation();
    auto* list = qobject_cast<TicketsScreen*>(top());
    ASSERT_NE(list, nullptr);
    // The test keeps no share of the controller itself, so from here on the calls through the list
    // work only because the list holds its own.
    delete card;  // the profile tab is built anew
    list->setPage(3);
    EXPECT_EQ(list->tiles().size(), 1);
    EXPECT_TRUE(await(list->controller()->createTicket(QStringLiteral("پیام"), QStringLiteral("موضوع"))));
    // Eleven tickets and the new one make twelve, which at five a page is still three pages.
    EXPECT_EQ(list->controller()->tickets().size(), 12);
    EXPECT_EQ(list->pager()->numbers().size(), 3);
}

}  // namespace
