/*
 * Drives real screens through failing requests and checks the words the user gets to see. Four
 * tests open a screen by its route, then walk a shared table of failures: break one service path,
 * click the screen's own control, and compare the snackbar with the text that failure must give.
 * The service and the base address are restored after each case, so all the cases of a test run on
 * one open screen. The last test differs: the service says the login expired, and the profile tab
 * must turn to its signed-out view.
 */
#include "core/AccountStatusService.h"
#include "core/MediaCard.h"
#include "core/RemoteConfig.h"
#include "core/Session.h"
#include "core/UserErrorText.h"
#include "features/account/login/LoginScreen.h"
#include "features/account/plans/PlansApi.h"
#include "features/account/plans/PlansController.h"
#include "features/account/plans/PlansScreen.h"
#include "features/account/profile/EditProfileController.h"
#include "features/account/profile/EditProfileScreen.h"
#include "features/account/profile/ProfileApi.h"
#include "features/account/profile/ProfileCards.h"
#include "features/account/profile/ProfileTab.h"
#include "features/catalogue/detail/DetailHeader.h"
#include "features/catalogue/detail/DetailHeaderState.h"
#include "features/catalogue/detail/TitleDetailScreen.h"
#include "features/lists/assistant/AiChatController.h"
#include "features/lists/assistant/AiChatScreen.h"
#include "features/lists/assistant/AiChatService.h"
#include "support/SettledWindow.h"
#include "support/WaitsForAnswers.h"
#include "support/WholeClientFixture.h"
#include "ui/components/AccountViews.h"
#include "ui/foundation/Snackbar.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRegistry.h"

#include <functional>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace account;

namespace {

// How the service fails one request.
struct Failure {
    // Goes into the traces and the wait's failure output, which tells the passes of a loop apart.
    const char* name;
    std::optional<RouteOverride> answer;  // none: nothing listens at the address
};

// expected() recognises the Persian case by comparing the whole body with this constant, so the
// message in here and the literal there must stay equal.
const std::string kPersianRefusal = R"({"status":"error","message":"این ایمیل قبلاً ثبت شده است"})";

// Only the first entry has words fit to show; the other six must end in the connection message.
// The three "refused" entries answer HTTP 200, so the refusal is in the body alone. A new vector
// is built per call, which lets a test append cases of its own.
std::vector<Failure> failures() {
    return {
        {"refused in Persian", RouteOverride{200, kPersianRefusal}},
        {"refused in English", RouteOverride{200, std::string(R"({"status":"error","message":"Duplicate entry"})")}},
        {"refused with a number", RouteOverride{200, std::string(R"({"status":"error","message":502})")}},
        {"HTTP 500", RouteOverride{500, std::string(R"({"status":"error","message":"Internal Server Error"})")}},
        {"HTTP 502 without a body", RouteOverride{502, std::string()}},
        {"connection refused", std::nullopt},
        // Read by the service, then dropped without an answer: sent once, never again on its own.
        {"dropped after it was read", RouteOverride::dropped()},
    };
}

// The whole client over the local service with a VIP session; each screen is
// opened by its route and its failing action run through its own controls.
class FailureTextsTest : public WholeClientTest {
protected:
    void SetUp() override {
        WholeClientTest::SetUp();
        openClient(0.05);
        // A fatal failure here makes GoogleTest skip the test body, so no test works on a window
        // that never settled.
        ASSERT_TRUE(waitForSettledWindow(window.get()));
    }

    template <typename Screen>
    Screen* openRoute(const QString& route, const std::function<bool(Screen*)>& ready) {
        return openRoute<Screen>(route, PageArgs{}, ready);
    }
    // Pushes the page and polls until a shown Screen passes `ready`, which is never called with
    // null. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value; after a timeout the result may be null, hence the ASSERT_NE in the callers.
    template <typename Screen>
    Screen* openRoute(const QString& route, const PageArgs& args, const std::function<bool(Screen*)>& ready) {
        AppServices::instance().navigationService->pushPage(createPage(route, args));
        Screen* screen = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            screen = findShown<Screen>();
            return screen && ready(screen);
        }));
        EXPECT_TRUE(waitForQuietWindow(window.get()));
        return screen;
    }

    // Fails `path` as `f` says, runs `act`, and answers the snackbar shown then.
    QString failureText(const Failure& f, const std::string& path, const std::function<void()>& act,
                        const std::function<bool()>& idle) {
        SnackbarHost* host = SnackbarHost::of(window.get());
        // Clears what earlier cases left, one snackbar at a time. Six of the table's failures
        // share one message, so a leftover could otherwise pass for the new answer.
        while (host->currentSnack()) {
            host->hideCurrent();
            EXPECT_TRUE(waitForSettledWindow(window.get()));
        }
        // An override touches `path` alone, while the refused connection moves the base address
        // and so affects any request made until it is restored below.
        if (f.answer)
            service.overrideRoute(path, *f.answer);
        else
            setApiBaseUrl(QStringLiteral("http://127.0.0.1:1"));
        // The service's record also holds the earlier cases' requests, so the check below works on
        // the difference.
        const size_t sentBefore = service.requestsTo(path).size();
        act();
        // Both halves are needed: a control may be idle before its action has shown anything, and
        // a snackbar may show while the control is still busy, which would disturb the next case's
        // click.
        EXPECT_TRUE(waitUntil([&] { return idle() && host->currentSnack(); }, 10000)) << f.name;
        if (f.answer && f.answer->dropConnection) {
            // Exactly one more request than before the action; an automatic second try would make
            // it two.
            EXPECT_EQ(service.requestsTo(path).size(), sentBefore + 1);
        }
        service.clearOverrides();
        setApiBaseUrl(QString::fromStdString(service.baseUrl()));
        return host->currentText();
    }

    // What a case must show: the server's Persian words, else the connection message.
    static QString expected(const Failure& f) {
        // `f.answer` is tested first, so the refused connection, which has no answer, is never
        // dereferenced and gets the connection message. "Duplicate entry" gets it too, since its
        // body differs from the Persian one.
        return f.answer && f.answer->body == kPersianRefusal ? QStringLiteral("این ایمیل قبلاً ثبت شده است")
                                                             : kConnectionErrorText;
    }
};

TEST_F(FailureTextsTest, EditProfileSave) {
    auto* screen =
        openRoute<EditProfileScreen>(routes::editInformation, [](EditProfileScreen* s) { return s->fieldsFilled(); });
    // The pointer is used by every case below, so a screen that did not open ends the test here.
    ASSERT_NE(screen, nullptr);
    for (const Failure& f : failures()) {
        SCOPED_TRACE(f.name);
        const QString shown = failureText(
            f, kEditProfilePath.toStdString(), [&] { QTest::mouseClick(screen->saveButton(), Qt::LeftButton); },
            [&] { return !screen->controller()->isSaving(); });
        EXPECT_EQ(shown, expected(f));
    }
}

TEST_F(FailureTextsTest, PlansDiscountAndPurchase) {
    auto* screen = openRoute<PlansScreen>(
        routes::subscription, [](PlansScreen* s) { return !s->controller()->loading() && !s->planTiles().isEmpty(); });
    ASSERT_NE(screen, nullptr);
    // One condition serves both actions: neither button may be busy, whichever of them was
    // clicked.
    auto idle = [&] { return !screen->applyButton()->isBusy() && !screen->payButton()->isBusy(); };
    for (const Failure& f : failures()) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(failureText(
                      f, kCheckDiscountPath.toStdString(),
                      [&] {
                          // Set again in each pass, so the click does not depend on what the last
                          // failure left in the field.
                          screen->textField()->setText(QStringLiteral("OFF10"));
                          QTest::mouseClick(screen->applyButton(), Qt::LeftButton);
                      },
                      idle),
                  expected(f));
        // Runs in the same pass as the discount check; failureText() first dismisses the
        // discount's snackbar, so the text read here belongs to the purchase.
        EXPECT_EQ(
            failureText(
                f, kBuyPlanPath.toStdString(), [&] { QTest::mouseClick(screen->payButton(), Qt::LeftButton); }, idle),
            expected(f));
    }
}

TEST_F(FailureTextsTest, AiChatSend) {
    auto* screen = openRoute<lists::AiChatScreen>(
        routes::aiChat, [](lists::AiChatScreen* s) { return s->view() == lists::AiChatScreen::View::chat; });
    ASSERT_NE(screen, nullptr);
    for (const Failure& f : failures()) {
        SCOPED_TRACE(f.name);
        const QString shown = failureText(
            f, lists::kAiChatPath.toStdString(),
            [&] {
                // The message is typed anew for each case, whatever the previous failed send did
                // to the field.
                screen->textField()->setText(QStringLiteral("یک فیلم خوب"));
                QTest::mouseClick(screen->sendButton(), Qt::LeftButton);
            },
            [&] { return !screen->controller()->sending(); });
        EXPECT_EQ(shown, expected(f));
    }
}

// A refused watchlist toggle puts the title's mark back and says why: the
// server's Persian words, else the connection message (never the client's
// English fallback, a number or nothing at all).
TEST_F(FailureTextsTest, WatchlistToggleOnTheTitlePage) {
    MediaCard card;
    card.id = 1001;
    card.title = QStringLiteral("آخرین بندر");
    // Waits until the button has finished checking; read earlier, `before` might not be the
    // title's real mark.
    auto* screen = openRoute<catalogue::TitleDetailScreen>(
        routes::titleDetail, titleDetailArgs(card),
        [](catalogue::TitleDetailScreen* s) { return s->header() && !s->header()->watchlistButton()->checking(); });
    ASSERT_NE(screen, nullptr);
    catalogue::WatchlistButton* button = screen->header()->watchlistButton();
    const bool before = button->inWatchlist();
    std::vector<Failure> cases = failures();
    // Two more ways to refuse without usable words, a missing and an empty message; both must fall
    // back to the connection message.
    cases.push_back({"refused without a message", RouteOverride{200, std::string(R"({"status":"error"})")}});
    cases.push_back(
        {"refused with an empty message", RouteOverride{200, std::string(R"({"status":"error","message":""})")}});
    for (const Failure& f : cases) {
        SCOPED_TRACE(f.name);
        // The idle condition is the mark itself, which also equals `before` ahead of the click, so
        // it is the snackbar that shows the refusal was handled.
        const QString shown = failureText(
            f, "/api/v2/api_watchlist_toggle.php",
            [&] { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); },
            [&] { return button->inWatchlist() == before; });
        EXPECT_EQ(shown, expected(f));
        EXPECT_EQ(button->inWatchlist(), before);
    }
}

}  // namespace

namespace {

// An answer saying the login expired ends the session: the profile tab, built
// again, says so and offers a login instead of an ordinary account's cards.
TEST_F(FailureTextsTest, AnExpiredLoginShowsTheSignedOutProfileTab) {
    NavigationService& navigation = *AppServices::instance().navigationService;
    navigation.switchRootTab(4);
    ProfileTab* tab = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        tab = findShown<ProfileTab>();
        return tab && tab->statusCard();
    }));
    // The signed-in starting point: a status card and no signed-out view, so the checks below
    // prove a change.
    EXPECT_FALSE(tab->signedOutView()->isVisible());

    // The HTTP status is a plain 200; the expiry is told by the body alone.
    service.overrideRoute(kUserProfilePath.toStdString(),
                          RouteOverride{200, std::string(R"({"status":"error","code":"token_expired"})")});
    // Read before the fetch, whose result is dropped: what counts here is its effect on the
    // session.
    const int before = sessionRevision();
    (void)AppServices::instance().accountStatusService->fetchCurrentUserProfile();
    ASSERT_TRUE(waitUntil([&] { return sessionRevision() != before; }));
    // Looks the tab up again on each try, since the tab is built anew and the earlier pointer may
    // belong to the old one.
    ASSERT_TRUE(waitUntil([&] {
        tab = findShown<ProfileTab>();
        return tab && tab->signedOutView()->isVisible();
    }));
    ASSERT_TRUE(waitForQuietWindow(window.get()));
    EXPECT_FALSE(hasSessionToken());
    // The card must not exist at all, whereas the shortcuts are still there and only hidden.
    EXPECT_EQ(tab->statusCard(), nullptr);
    EXPECT_FALSE(tab->shortcuts()->isVisible());
    auto* text = tab->findChild<QLabel*>(QStringLiteral("session-expired-text"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().startsWith(QStringLiteral("ورود شما منقضی شده است")));
    window->grab().save(testPicturePath(QStringLiteral("profile-tab-expired.png")));

    QTest::mouseClick(tab->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return findShown<LoginScreen>() != nullptr; }));
    // Over the whole shell, as the profile tab's own tap opens it: no top bar lies over its back button.
    EXPECT_EQ(Navigator::of(findShown<LoginScreen>()), navigation.rootNavigatorState());
}

}  // namespace
