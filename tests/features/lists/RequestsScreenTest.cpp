/*
 * Drives the movie request screen with mouse and key events against the fixture's service, then
 * checks both what the user sees and what was sent. open() comes before the other steps because it
 * waits for the list to load; dialogs are then opened through the screen and found again as the
 * top entry of the window's overlay layer. Opening and closing take time, so steps wait for a
 * settled window or an empty overlay before looking again. A snackbar left over from one step
 * would be read by the next, so it is dismissed in between.
 */
#include "features/lists/requests/MovieRequestDetailsDialog.h"
#include "features/lists/requests/MovieRequestTile.h"
#include "features/lists/requests/MyRequestsController.h"
#include "features/lists/requests/MyRequestsScreen.h"
#include "features/lists/requests/NewMovieRequestDialog.h"
#include "ListsScreenFixture.h"
#include "support/SettledWindow.h"
#include "support/WaitsForPosted.h"
#include "ui/components/AccountViews.h"
#include "ui/components/PaginationBar.h"
#include "ui/foundation/OverlayLayer.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>

using namespace lists;

namespace {

// Helpers that return a value use EXPECT, because ASSERT needs a void function. A failed wait is
// recorded and the test carries on with the pointer it got.
class RequestsScreenTest : public ListsScreenTest {
protected:
    // Log in before calling this if the list should have entries: signed out, the load ends with
    // an empty list.
    MyRequestsScreen* open() {
        auto* screen = createTrackedScreen<MyRequestsScreen>(
            new MyRequestsController(MyRequestsController::Dependencies{profile.get(), {}}));
        push(screen);
        EXPECT_TRUE(waitUntil([&] { return !screen->controller()->loading(); }));
        EXPECT_TRUE(waitForSettledWindow(&window));
        return screen;
    }
    NewMovieRequestDialog* openDialog(MyRequestsScreen* screen) {
        // The dialog is fetched after the click has been handled and the window has settled;
        // callers check it for null before use.
        QTest::mouseClick(screen->newRequestButton(), Qt::LeftButton);
        EXPECT_TRUE(waitForSettledWindow(&window));
        return screen->newRequestDialog();
    }
    void fill(NewMovieRequestDialog* d, const QString& subject, const QString& text) {
        d->subjectField()->setText(subject);
        d->textField()->setPlainText(text);
    }
    // Null once no overlay is open, which is how the tests tell that a dialog has finished
    // closing.
    OverlayEntry* topEntry() { return OverlayLayer::of(&window)->topEntry(); }
    // Read and dismissed by the test: a snackbar stays long enough to be seen on a busy machine.
    void dismissSnack() {
        // The ASSERT below ends this helper, not the test that called it.
        SnackbarHost::of(&window)->hideCurrent();
        ASSERT_TRUE(waitForSettledWindow(&window));
    }
    // Being a member, it is built with the fixture, before SetUp and the test body run. The lambda
    // is called on the spot to supply the value.
    ScopedNavigationTimings fast{[] {
        NavigationTimings t;
        t.playbackScale = 0.05;
        t.snackDurationMs = 100000;  // 5 s at this scale
        return t;
    }()};
};

TEST_F(RequestsScreenTest, PagesStatusesAndDetails) {
    loginWith(sample::kFreeToken);
    MyRequestsScreen* screen = open();
    EXPECT_FALSE(screen->loadingView()->isVisible());
    // The account has six requests at five to a page: five tiles here, one on page 2.
    ASSERT_EQ(screen->tiles().size(), 5);
    ASSERT_NE(screen->pageBar(), nullptr);
    EXPECT_EQ(screen->pageBar()->totalPages(), 2);
    // "1" approved; "1.0" (no whole number), 0 and -1 under review; 2 refused.
    const QStringList labels = {"تایید/قرار گرفت", "در حال بررسی", "رد شد", "در حال بررسی", "در حال بررسی"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(screen->tiles()[i]->statusLabel()->text(), labels[i]) << i;
    // fromRgba reads the value as ARGB, so the leading FF makes the expected colour fully opaque.
    EXPECT_EQ(screen->tiles()[2]->statusColour(), QColor::fromRgba(0xFFD32F2F));
    shoot("my-requests.png");

    // An empty reply shows no reply section; a reply does.
    QTest::mouseClick(screen->tiles()[3]->openButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForSettledWindow(&window));
    auto* details = qobject_cast<MovieRequestDetailsDialog*>(topEntry()->content());
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->replyLabel(), nullptr);
    QTest::mouseClick(details->backButton(), Qt::LeftButton);
    // Wait for the first dialog to be gone, so that topEntry() below can only be the second one.
    ASSERT_TRUE(waitUntil([&] { return topEntry() == nullptr; }));
    QTest::mouseClick(screen->tiles()[0]->openButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForSettledWindow(&window));
    details = qobject_cast<MovieRequestDetailsDialog*>(topEntry()->content());
    ASSERT_NE(details, nullptr);
    ASSERT_NE(details->replyLabel(), nullptr);
    EXPECT_EQ(details->replyLabel()->text(), QStringLiteral("فیلم اضافه شد."));
    // Plain text keeps markup in a reply from being rendered.
    EXPECT_EQ(details->replyLabel()->textFormat(), Qt::PlainText);
    topEntry()->dismiss();
    ASSERT_TRUE(waitUntil([&] { return topEntry() == nullptr; }));

    QTest::mouseClick(screen->pageBar()->nextButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForSettledWindow(&window));
    ASSERT_EQ(screen->tiles().size(), 1);
    EXPECT_EQ(screen->tiles()[0]->titleLabel()->text(), QStringLiteral("میان ستاره‌ای"));
}

TEST_F(RequestsScreenTest, ANewRequestJoinsTheFrontAndClosesTheDialog) {
    loginWith(sample::kFreeToken);
    MyRequestsScreen* screen = open();
    // Noted before sending: a new request at the front moves index 4 to index 5, the first place
    // on page 2.
    const QString fifth = screen->tiles()[4]->titleLabel()->text();
    NewMovieRequestDialog* dialog = openDialog(screen);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->subjectField()->text().isEmpty());
    // A subject made of spaces counts as empty, even though the field holds characters.
    fill(dialog, QStringLiteral("   "), QStringLiteral("متن"));
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    EXPECT_EQ(snack(), QStringLiteral("لطفاً همه فیلدها را پر کنید."));
    // The single request is the list load from open(), so the rejected form sent nothing.
    EXPECT_EQ(requestCount(account::kMovieRequestsPath), 1u);
    dismissSnack();

    // While it is sent the dialog cannot be dismissed and neither button works.
    auto sending = service.holdRoute(account::kMovieRequestsPath.toStdString());
    fill(dialog, QStringLiteral(" تلقین "), QStringLiteral(" با زیرنویس فارسی "));
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->controller()->submitting());
    EXPECT_FALSE(dialog->submitButton()->isEnabled());
    EXPECT_FALSE(dialog->cancelButton()->isEnabled());
    // submitting() is already true after the click; this waits until the request has actually
    // reached the service.
    ASSERT_TRUE(waitUntil([&] { return sending->held(); }, 10000));
    ASSERT_NE(topEntry(), nullptr);
    // Escape and a press near the entry's corner are two ways to dismiss a dialog. Both go
    // straight to the overlay entry, so focus and window position play no part.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(topEntry(), &escape);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(topEntry(), &press);
    // A dismissal could be queued instead of immediate, so posted work runs before checking that
    // the entry is still open.
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    ASSERT_NE(topEntry(), nullptr);
    EXPECT_FALSE(topEntry()->isClosing());
    EXPECT_TRUE(screen->controller()->submitting());
    sending->release();
    ASSERT_TRUE(waitUntil([&] { return topEntry() == nullptr; }, 10000));
    EXPECT_EQ(snack(), QStringLiteral("درخواست شما با موفقیت ثبت شد"));
    dismissSnack();
    // The last request on this path is the submission, as success adds the new item without
    // fetching the list again. The spaces typed around both texts are gone from the form.
    const auto post = service.requestsTo(account::kMovieRequestsPath.toStdString()).back();
    EXPECT_EQ(post.form.at("title"), "تلقین");
    EXPECT_EQ(post.form.at("description"), "با زیرنویس فارسی");
    EXPECT_EQ(screen->tiles()[0]->titleLabel()->text(), QStringLiteral("تلقین"));
    EXPECT_EQ(screen->tiles()[0]->statusLabel()->text(), QStringLiteral("در حال بررسی"));
    screen->controller()->goToListPage(2);
    EXPECT_EQ(screen->tiles()[0]->titleLabel()->text(), fifth);

    // A failed send leaves the dialog open with its texts and says nothing more.
    service.overrideRoute(account::kMovieRequestsPath.toStdString(),
                          RouteOverride{200, std::string(R"({"status":"error"})"), "application/json"});
    // The first dialog closed after its success, so the pointer is replaced before further use.
    dialog = openDialog(screen);
    ASSERT_NE(dialog, nullptr);
    fill(dialog, QStringLiteral("موضوع"), QStringLiteral("متن"));
    dialog->submitButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !screen->controller()->submitting(); }));
    ASSERT_TRUE(waitForSettledWindow(&window));
    ASSERT_NE(topEntry(), nullptr);
    EXPECT_EQ(dialog->subjectField()->text(), QStringLiteral("موضوع"));
    EXPECT_TRUE(dialog->submitButton()->isEnabled());
    // This proves silence only because the success message was dismissed earlier.
    EXPECT_EQ(snack(), QString());
    EXPECT_TRUE(logMentions(QStringLiteral("Error submitting request: ")));
}

TEST_F(RequestsScreenTest, SignedOutTheListIsEmptyAndSendingAsksForALogin) {
    MyRequestsScreen* screen = open();
    EXPECT_TRUE(screen->emptyText()->isVisible());
    EXPECT_EQ(screen->pageBar(), nullptr);
    EXPECT_TRUE(screen->newRequestButton()->isEnabled());
    NewMovieRequestDialog* dialog = openDialog(screen);
    ASSERT_NE(dialog, nullptr);
    fill(dialog, QStringLiteral("موضوع"), QStringLiteral("متن"));
    dialog->submitButton()->click();
    // The message may arrive after the click returns, so wait for it instead of reading it at
    // once.
    ASSERT_TRUE(waitUntil([&] { return !snack().isEmpty(); }));
    EXPECT_EQ(snack(), QStringLiteral("لطفاً ابتدا وارد حساب کاربری شوید."));
    EXPECT_NE(topEntry(), nullptr);
    // Neither the list load nor the attempt to send contacts the service without a login.
    EXPECT_TRUE(service.requests().empty());
}

}  // namespace
