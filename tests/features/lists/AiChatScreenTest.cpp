/*
 * Runs the chat page in a shown window against the fixture's local service, from the account check
 * through sending, failing and clearing to scrolling. Each test logs in or stays logged out, then
 * calls open(), which wires a controller to the chat service and waits until the page has left its
 * loading view. Sends go from the field, the button, a chip or sendText() through the controller
 * to the chat route, and the answer returns as a bubble, a snack or a change of view. The history
 * lives in Preferences, so a test that prepares one writes it after the log-in and before open().
 */
#include "features/lists/assistant/AiChatScreen.h"
#include "core/Preferences.h"
#include "features/account/common/AccountNavigation.h"
#include "features/lists/assistant/AiChatController.h"
#include "features/lists/assistant/AiChatService.h"
#include "features/lists/assistant/AssistantVipCard.h"
#include "features/lists/assistant/ChatBubble.h"
#include "ListsScreenFixture.h"
#include "support/SettledWindow.h"
#include "ui/components/AccountViews.h"

#include <nlohmann/json.hpp>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace lists;

namespace {

// The service's route functions take a std::string, while the application keeps its paths as
// QString.
const std::string kChat = kAiChatPath.toStdString();

// Adds the chat API and the chat service to the lists fixture, both over the same client, and
// records the account routes that the page asks to open.
class AiChatScreenTest : public ListsScreenTest {
protected:
    // The base set-up has to run first, because client is read straight after it.
    void SetUp() override {
        ListsScreenTest::SetUp();
        chatApi = std::make_unique<AiChatApi>(client.get());
        chat = std::make_unique<AiChatService>(chatApi.get());
        // Replaces real navigation with a recorder, so a tap on the buy button leaves a route name
        // in opened and shows no further page. The lambda holds this, which is why TearDown takes
        // it out again.
        account::setAccountRouteOpenerForTests([this](const QString& route, std::optional<int>) { opened << route; });
    }
    void TearDown() override {
        // The opener is set globally and would otherwise keep a pointer to this fixture, which is
        // destroyed after the test; the next test gets a fixture of its own.
        account::setAccountRouteOpenerForTests({});
        ListsScreenTest::TearDown();
    }
    // Pushes a new page and returns it once the account check has picked a view and the layout has
    // come to rest. Earlier pages are not removed, so a test that opens several stacks them unless
    // it pops. The checks inside are EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    AiChatScreen* open() {
        AiChatController::Dependencies deps;
        deps.chat = chat.get();
        deps.fetchAccount = [this] { return accounts->fetchCurrentUserProfile(); };
        // The controller may report a message after the window is gone; the QPointer is null by
        // then and the snack is skipped.
        QPointer<QWidget> host(&window);
        auto* c = new AiChatController(deps, [host](const QString& m) {
            if (host) showSnack(host, m);
        });
        auto* screen = createTrackedScreen<AiChatScreen>(c);
        push(screen);
        // The view depends on the account read, which finishes later, so loading is the one state
        // that says nothing yet.
        EXPECT_TRUE(waitUntil([&] { return screen->view() != AiChatScreen::View::loading; }));
        EXPECT_TRUE(waitForSettledWindow(&window));
        return screen;
    }
    // Returns when no send is pending, so it has to be called after the send has begun; before
    // that it would pass at once. A failed ASSERT here leaves this helper but not the calling
    // test.
    void waitReply(AiChatScreen* s) {
        ASSERT_TRUE(waitUntil([&] { return !s->controller()->sending(); }));
    }

    // The service keeps a pointer to the API. Members are destroyed in reverse order, so declaring
    // the API first lets it outlive the service.
    std::unique_ptr<AiChatApi> chatApi;
    std::unique_ptr<AiChatService> chat;
    QStringList opened;
};

TEST_F(AiChatScreenTest, GreetingSuggestionsAndSending) {
    loginWith(sample::kVipToken);
    AiChatScreen* screen = open();
    ASSERT_EQ(screen->view(), AiChatScreen::View::chat);
    // The page lists its bubbles oldest first, the reverse of the controller's messages, so the
    // greeting keeps index 0 as the conversation grows.
    ASSERT_EQ(screen->bubbles().size(), 1);
    EXPECT_FALSE(screen->bubbles()[0]->isUser());
    EXPECT_EQ(screen->bubbles()[0]->text(), assistantGreeting());
    ASSERT_EQ(screen->suggestionChips().size(), 4);
    EXPECT_EQ(screen->suggestionChips()[1]->text(), aiChatSuggestions()[1]);

    // Blank text sends nothing and still empties the field.
    screen->textField()->setText(QStringLiteral("   "));
    QTest::mouseClick(screen->sendButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->textField()->text().isEmpty());
    // The count of requests proves that blank text was stopped before the network, not answered
    // with an error.
    EXPECT_EQ(requestCount(kAiChatPath), 0u);

    // A chip sends its prompt like the button; the reply's markup stays text.
    screen->textField()->setText(QStringLiteral("نیمه‌نوشته"));
    // The half-typed draft is there to show which text wins: the chip's prompt is sent, as bubble
    // 1 confirms below, and the draft is discarded.
    QTest::mouseClick(screen->suggestionChips()[1], Qt::LeftButton);
    EXPECT_TRUE(screen->textField()->text().isEmpty());
    // No wait comes before this check, so the indicator has to appear within the click itself.
    EXPECT_TRUE(screen->sendingIndicator()->isVisible());
    waitReply(screen);
    ASSERT_TRUE(waitForSettledWindow(&window));
    EXPECT_FALSE(screen->sendingIndicator()->isVisible());
    // One greeting, one question and one reply make three; the question is at index 1 and the
    // reply at index 2.
    ASSERT_EQ(screen->bubbles().size(), 3);
    EXPECT_TRUE(screen->bubbles()[1]->isUser());
    EXPECT_EQ(screen->bubbles()[1]->text(), aiChatSuggestions()[1]);
    EXPECT_TRUE(screen->bubbles()[2]->text().contains(QStringLiteral("<b>")));  // newest at the bottom
    // A bubble's y counts from its own row, so the row's y is added before it is compared with the
    // greeting's row.
    EXPECT_GT(screen->bubbles()[2]->y() + screen->bubbles()[2]->parentWidget()->y(),
              screen->bubbles()[0]->parentWidget()->y());

    // Enter sends what was typed.
    typeInto(screen->textField(), QStringLiteral("یه انیمه خوب"));
    QTest::keyClick(screen->textField(), Qt::Key_Return);
    EXPECT_TRUE(screen->textField()->text().isEmpty());
    waitReply(screen);
    ASSERT_TRUE(waitForSettledWindow(&window));
    // The second exchange adds two more: index 3 is the typed question and index 4 its reply.
    ASSERT_EQ(screen->bubbles().size(), 5);
    // The user's bubbles stand at the right edge, the assistant's at the left.
    const QWidget* list = screen->messageList()->viewport();
    // Bubbles sit inside row widgets, so their own x says nothing about the page; mapping to the
    // viewport gives positions that can be compared with its edges.
    auto xIn = [list](ChatBubble* b) { return b->mapTo(list, QPoint(0, 0)).x(); };
    // The right edge may be up to 30 pixels short of the viewport's. In a viewport 1000 wide, the
    // bubble has to end beyond 970.
    EXPECT_GT(xIn(screen->bubbles()[3]) + screen->bubbles()[3]->width(), list->width() - 30);
    EXPECT_LT(xIn(screen->bubbles()[4]), 30);
    // A long reply has to wrap, not stretch across the page: in a window 1000 wide, a bubble may
    // take 750 at most.
    EXPECT_LE(screen->bubbles()[2]->width(), int(window.width() * 0.75));
    shoot("ai-chat.png");

    // An error's text is shown after its last colon.
    screen->sendText(QStringLiteral("یک خطا بده"));
    waitReply(screen);
    // The snack is waited for separately, since the end of sending alone does not promise that it
    // is already showing.
    ASSERT_TRUE(waitUntil([&] { return !snack().isEmpty(); }));
    EXPECT_EQ(snack(), QStringLiteral("موقتاً در دسترس نیست"));

    QTest::mouseClick(screen->clearButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForSettledWindow(&window));
    // Clearing does not leave an empty page: the greeting is put back as the single bubble.
    ASSERT_EQ(screen->bubbles().size(), 1);
    EXPECT_EQ(screen->bubbles()[0]->text(), assistantGreeting());
}

// A stored conversation that cannot be read opens as a fresh one with its greeting.
TEST_F(AiChatScreenTest, ADamagedConversationOpensFreshWithTheGreeting) {
    // The log-in comes before the damaged text is stored, because logging in can itself remove a
    // stored conversation.
    loginWith(sample::kVipToken);
    // Three ways to be unreadable: a list cut off inside its second entry, an object where a list
    // is expected, and a list that would parse but for the NUL before its closing bracket. The
    // first holds one complete entry, yet nothing of it is kept.
    const std::pair<const char*, QString> damaged[] = {
        {"truncated", QStringLiteral(R"([{"sender":"user","text":"سلام"},{"sender":"ai","te)")},
        {"wrong shape", QStringLiteral(R"({"sender":"user","text":"سلام"})")},
        {"NUL inside", QStringLiteral("[{\"sender\":\"user\",\"text\":\"a\"}") + QChar(0) + QStringLiteral("]")},
    };
    for (const auto& [name, text] : damaged) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Preferences::instance().setString(kAiChatHistoryKey, text));
        AiChatScreen* screen = open();
        ASSERT_EQ(screen->view(), AiChatScreen::View::chat);
        ASSERT_EQ(screen->bubbles().size(), 1);
        EXPECT_FALSE(screen->bubbles()[0]->isUser());
        EXPECT_EQ(screen->bubbles()[0]->text(), assistantGreeting());
        EXPECT_TRUE(screen->bubbles()[0]->isVisible());
        EXPECT_TRUE(logMentions(QStringLiteral("AI CHAT HISTORY RESET: ")));
        // A missing key falls back to the damaged text and fails the check, so this asks for two
        // things: something is stored, and it is no longer the damaged value.
        EXPECT_NE(Preferences::instance().getString(kAiChatHistoryKey).value_or(text), text);
        // Without this, the reset line logged in one round would satisfy the log check of the
        // next.
        logLines.clear();
        // The page is removed so that the next round opens a new one, which reads the next damaged
        // value from scratch.
        navigator->pop();
        settleNavigation();
    }
}

// The card's wrapped text gets the height its lines need at the width it was given.
void expectWholeVipText(AiChatScreen* screen) {
    QLabel* text = nullptr;
    // The label has no accessor on the card, so it is found by the last word of its sentence.
    for (QLabel* l : screen->vipCard()->findChildren<QLabel*>())
        if (l->text().endsWith(QStringLiteral("دارید."))) text = l;
    ASSERT_NE(text, nullptr);
    // A wrapped label's height follows from its width, and neither is final until the layout has
    // settled.
    ASSERT_TRUE(waitForSettledWindow(screen->window()));
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    // Guards the check above, which a text on one line would pass without any wrapping. The text
    // is measured at the label's width with 10000 pixels of height to spare, and has to need at
    // least two lines.
    EXPECT_GE(
        text->fontMetrics().boundingRect(QRect(0, 0, text->width(), 10000), Qt::TextWordWrap, text->text()).height(),
        2 * text->fontMetrics().height());
    // The card holds the label whole.
    const QRect inCard(text->mapTo(screen->vipCard(), QPoint(0, 0)), text->size());
    EXPECT_TRUE(screen->vipCard()->rect().contains(inCard));
}

TEST_F(AiChatScreenTest, WhoMayNotUseItSeesTheVipCard) {
    // No log-in has happened yet, so this first page is opened by a visitor without an account.
    AiChatScreen* out = open();
    EXPECT_EQ(out->view(), AiChatScreen::View::vipCard);  // not a login prompt
    expectWholeVipText(out);
    QTest::mouseClick(out->vipCard()->buyButton(), Qt::LeftButton);
    // Comparing the whole list also proves that one click opened one route.
    EXPECT_EQ(opened, QStringList{"subscription"});

    loginWith(sample::kFreeToken);
    AiChatScreen* free = open();
    EXPECT_EQ(free->view(), AiChatScreen::View::vipCard);
    expectWholeVipText(free);

    // A refusal during the conversation turns the page to the card.
    loginWith(sample::kVipToken);
    AiChatScreen* vip = open();
    ASSERT_EQ(vip->view(), AiChatScreen::View::chat);
    // The refusal comes with status 200 and is told apart only by its body. The route is replaced
    // after the page has opened as a chat, so the card can come only from the send.
    service.overrideRoute(
        kChat, RouteOverride{200, std::string(R"({"status":"error","message":"vip_required"})"), "application/json"});
    vip->sendText(QStringLiteral("سلام"));
    waitReply(vip);
    // Nothing is waited for after the reply, so the view has to have changed by the time sending
    // ends.
    EXPECT_EQ(vip->view(), AiChatScreen::View::vipCard);
    expectWholeVipText(vip);
    shoot("ai-chat-vip-card.png");
}

TEST_F(AiChatScreenTest, AFailedAccountReadOffersARetryNotTheVipCard) {
    loginWith(sample::kVipToken);
    // The failure is set up before open(), since the account is read as the page loads. It is a
    // server error, which says nothing about whether the user has VIP.
    service.overrideRoute(kUserProfilePath.toStdString(), RouteOverride{500, std::string("{}"), "application/json"});
    AiChatScreen* screen = open();
    EXPECT_EQ(screen->view(), AiChatScreen::View::accountError);
    // The normal profile answer has to be back before the click, or the retry would fail in the
    // same way.
    service.clearOverrides();
    QTest::mouseClick(screen->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->view() == AiChatScreen::View::chat; }));
}

}  // namespace

namespace {

// A long stored conversation opens at its newest message; a send appends two
// bubbles (the question, then the reply) without rebuilding the others, and
// the view follows them down.
TEST_F(AiChatScreenTest, ALongConversationOpensAndStaysAtItsNewestMessage) {
    loginWith(sample::kVipToken);
    // The size is fixed so that 150 messages are sure to overflow the view and the scroll checks
    // mean something.
    window.resize(1000, 800);
    nlohmann::json stored = nlohmann::json::array();
    // Odd numbers are the user's and even ones the assistant's. Message 150 is stored first and
    // becomes the last bubble, while message 1 becomes the first.
    for (int i = 150; i > 0; --i)  // newest first
        stored.push_back(
            {{"sender", i % 2 ? "user" : "ai"}, {"text", QStringLiteral("پیام شماره %1").arg(i).toStdString()}});
    ASSERT_TRUE(Preferences::instance().setString(kAiChatHistoryKey, QString::fromStdString(stored.dump())));
    AiChatScreen* screen = open();
    ASSERT_EQ(screen->view(), AiChatScreen::View::chat);
    ASSERT_EQ(screen->bubbles().size(), 150);
    QScrollBar* bar = screen->messageList()->verticalScrollBar();
    const QWidget* viewport = screen->messageList()->viewport();
    // The whole bubble has to lie inside the viewport; one cut by its edge does not count.
    auto inView = [&](ChatBubble* b) {
        const QRect r(b->mapTo(viewport, QPoint(0, 0)), b->size());
        return viewport->rect().contains(r);
    };
    // Before the layout is done, value and maximum can both be 0 and would compare equal, so a
    // maximum above 0 is required as well.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));
    EXPECT_TRUE(inView(screen->bubbles().last()));
    EXPECT_FALSE(inView(screen->bubbles().first()));

    // A QPointer turns null when its widget is destroyed, so it reveals a rebuild even if the new
    // bubble looks the same.
    const QPointer<ChatBubble> oldest = screen->bubbles().first();
    // Holding the reply keeps the page in the state between question and answer, where exactly one
    // bubble has been added.
    auto hold = service.holdRoute(kAiChatPath.toStdString());
    typeInto(screen->textField(), QStringLiteral("یه فیلم ترسناک"));
    QTest::keyClick(screen->textField(), Qt::Key_Return);
    ASSERT_EQ(screen->bubbles().size(), 151);
    EXPECT_EQ(screen->bubbles().first(), oldest.data());  // appended, the others kept
    ASSERT_TRUE(waitUntil([&] { return inView(screen->bubbles().last()); }));
    EXPECT_TRUE(screen->bubbles().last()->isUser());
    // The request has to have reached the service before it is released.
    ASSERT_TRUE(waitUntil([&] { return hold->held(); }));
    hold->release();
    waitReply(screen);
    ASSERT_EQ(screen->bubbles().size(), 152);
    EXPECT_FALSE(oldest.isNull());
    // Both conditions are polled together, because the range grows when the reply's bubble is laid
    // out and the position follows afterwards.
    ASSERT_TRUE(waitUntil([&] { return inView(screen->bubbles().last()) && bar->value() == bar->maximum(); }));
    EXPECT_FALSE(screen->bubbles().last()->isUser());
    shoot("ai-chat-long-after-send.png");
}

}  // namespace

namespace {

// The suggestion chips scroll sideways under a plain mouse wheel, so the last
// one can be reached where the row is wider than the page.
TEST_F(AiChatScreenTest, APlainWheelScrollsTheSuggestions) {
    loginWith(sample::kVipToken);
    // The window is narrowed so that the four chips do not fit side by side.
    window.resize(700, 800);
    AiChatScreen* screen = open();
    ASSERT_EQ(screen->view(), AiChatScreen::View::chat);
    auto* row = screen->findChild<QScrollArea*>(QStringLiteral("ai-chat-suggestions"));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(waitForSettledWindow(&window));
    QScrollBar* bar = row->horizontalScrollBar();
    // If the row fitted, the last chip would be in view from the start and the test would prove
    // nothing.
    ASSERT_GT(bar->maximum(), 0) << "the chips fit: nothing to scroll";
    QPushButton* last = screen->suggestionChips().last();
    auto lastInView = [&] {
        const QRect r(last->mapTo(row->viewport(), QPoint(0, 0)), last->size());
        return row->viewport()->rect().contains(r);
    };
    EXPECT_FALSE(lastInView());
    // The limit of 40 turns makes a row that does not move fail the check below and not loop for
    // ever.
    for (int i = 0; i < 40 && !lastInView(); ++i) {
        const QPointF at(row->viewport()->width() / 2.0, 20);
        // One wheel notch towards the user: a vertical angle of -120, no pixel distance and no
        // modifier key. Qt's scroll areas pass a vertical turn to the vertical bar, so sideways
        // movement needs the row's own handling.
        QWheelEvent wheel(at, row->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(row->viewport(), &wheel);
        ASSERT_TRUE(waitForSettledWindow(&window));
    }
    EXPECT_TRUE(lastInView());
}

}  // namespace
