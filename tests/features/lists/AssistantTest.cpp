/*
 * Checks the chat controller and its stored history without any widgets, against the fixture's
 * local service. make() builds a controller and waits for its account check; the tests then send,
 * clear or retry and compare the controller's messages with what stored() reads back through the
 * service. Both lists run newest first, so index 0 is the latest message and the greeting moves
 * towards the end. Callback messages are gathered in one list that the controllers of a test
 * share.
 */
#include "core/Preferences.h"
#include "features/account/AccountTestFixture.h"
#include "features/lists/assistant/AiChatController.h"
#include "features/lists/assistant/AiChatService.h"
#include "support/WaitsForAnswerCount.h"

using namespace lists;

using nlohmann::json;

namespace {

const std::string kChatRoute = kAiChatPath.toStdString();

// Supplies the chat API and service over the fixture's client. The service holds a pointer to the
// API, which is therefore declared first and destroyed last.
class AssistantTest : public AccountServiceTest {
protected:
    void SetUp() override {
        AccountServiceTest::SetUp();
        chatApi = std::make_unique<AiChatApi>(client.get());
        chat = std::make_unique<AiChatService>(chatApi.get());
    }
    // The callback writes into the fixture's messages, so a controller must not outlive the
    // fixture; the tests keep theirs in local variables.
    std::unique_ptr<AiChatController> make() {
        AiChatController::Dependencies deps;
        deps.chat = chat.get();
        deps.fetchAccount = [this] { return accounts->fetchCurrentUserProfile(); };
        auto c = std::make_unique<AiChatController>(deps, [this](const QString& m) { messages << m; });
        // The controller begins its account check by itself, and its login and VIP answers mean
        // nothing until loading ends.
        EXPECT_TRUE(waitUntil([&] { return !c->loading(); }));
        return c;
    }
    // Reads through the service and not from a controller, so it shows what would survive a
    // restart.
    QList<ChatMessage> stored() { return await(chat->loadChatHistory()); }
    void waitReply(AiChatController& c) {
        ASSERT_TRUE(waitUntil([&] { return !c.sending(); }));
    }

    std::unique_ptr<AiChatApi> chatApi;
    std::unique_ptr<AiChatService> chat;
    QStringList messages;
};

TEST_F(AssistantTest, GreetingSuggestionsAndSending) {
    EXPECT_EQ(aiChatSuggestions().size(), 4);
    // The escape is a zero-width non-joiner, which Persian spelling needs inside this word and
    // which is easily lost in editing.
    EXPECT_TRUE(aiChatSuggestions()[2].contains(QStringLiteral("فیلم\u200Cهای")));
    loginWith(sample::kVipToken);
    auto c = make();
    EXPECT_TRUE(c->isVip());
    ASSERT_EQ(c->messages().size(), 1);
    EXPECT_EQ(c->messages()[0].text, assistantGreeting());
    EXPECT_EQ(stored().size(), 1);  // stored at once

    c->sendChatMessage(QStringLiteral("   "));
    // Blank text does not even start a send, so there is no reply to wait for here.
    EXPECT_FALSE(c->sending());
    EXPECT_EQ(requestCount(kAiChatPath), 0u);
    c->sendChatMessage(QStringLiteral(" یه سریال کمدی "));
    EXPECT_TRUE(c->sending());
    c->sendChatMessage(QStringLiteral("دومی"));  // dropped while a reply is pending
    waitReply(*c);
    // The reply is at 0, the question at 1 and the greeting at 2; the second text, sent too early,
    // has left no trace.
    ASSERT_EQ(c->messages().size(), 3);
    EXPECT_TRUE(c->messages()[1].isUser());
    EXPECT_EQ(c->messages()[1].text, QStringLiteral(" یه سریال کمدی "));
    EXPECT_FALSE(c->messages()[0].isUser());
    EXPECT_TRUE(c->messages()[0].text.contains("<b>"));  // markup stays text
    // The text goes out with its outer spaces: trimming decides only whether a message is blank,
    // not what is sent.
    EXPECT_EQ(service.requestsTo(kChatRoute)[0].form.at("message"), " یه سریال کمدی ");
    EXPECT_EQ(requestCount(kAiChatPath), 1u);
    EXPECT_EQ(stored().size(), 3);

    c->sendChatMessage(QStringLiteral("جواب خالی"));
    waitReply(*c);
    // An empty answer counts as a reply and is kept as an empty message.
    EXPECT_EQ(c->messages()[0].text, "");

    c->sendChatMessage(QStringLiteral("یک خطا بده"));
    waitReply(*c);
    // The comparison with a one-item list also shows that the earlier sends, including the empty
    // reply, reported nothing.
    EXPECT_EQ(messages, QStringList{QStringLiteral("موقتاً در دسترس نیست")});
    EXPECT_TRUE(c->messages()[0].isUser());  // no reply, the message stays
    EXPECT_TRUE(stored()[0].isUser());
}

TEST_F(AssistantTest, VipRefusalAndFreeAccounts) {
    loginWith(sample::kVipToken);
    auto c = make();
    service.overrideRoute(kChatRoute,
                          RouteOverride{200, std::string(R"({"status":"error","message":"vip_required"})")});
    c->sendChatMessage(QStringLiteral("سلام"));
    waitReply(*c);
    EXPECT_FALSE(c->isVip());
    // The refusal changes the VIP state alone; the user gets no error message for it.
    EXPECT_TRUE(messages.isEmpty());
    // The question was stored although it was never answered.
    EXPECT_TRUE(stored()[0].isUser());

    loginWith(sample::kFreeToken);
    auto free = make();
    EXPECT_TRUE(free->isLoggedIn());
    EXPECT_FALSE(free->isVip());
    // A free account is a successful check with a negative answer, which has to stay distinct from
    // a failed one.
    EXPECT_FALSE(free->accountCheckFailed());
    resetSessionForTests();
    auto out = make();
    EXPECT_FALSE(out->isLoggedIn());
}

TEST_F(AssistantTest, AFailedAccountReadIsAnErrorWithRetryNotTheVipCard) {
    loginWith(sample::kVipToken);
    service.overrideRoute(kUserProfilePath.toStdString(), RouteOverride{500, std::string("{}")});
    auto c = make();
    EXPECT_TRUE(c->accountCheckFailed());
    EXPECT_TRUE(logMentions(QStringLiteral("Error checking VIP: ")));
    service.clearOverrides();
    // The retry runs on the same controller, so it also has to clear the earlier failure flag.
    c->initAiChat();
    ASSERT_TRUE(waitUntil([&] { return !c->loading(); }));
    EXPECT_FALSE(c->accountCheckFailed());
    EXPECT_TRUE(c->isVip());
}

TEST_F(AssistantTest, ClearDuringAPendingReplyDropsTheReply) {
    loginWith(sample::kVipToken);
    auto c = make();
    const AnswerCount answers(*client);
    auto reply = service.holdRoute(kChatRoute);
    c->sendChatMessage(QStringLiteral("فیلم علمی"));
    c->clearChat();
    // Clearing ends the pending state at once, without waiting for the answer still on its way.
    EXPECT_FALSE(c->sending());
    // The request has to be at the service already, so that its answer arrives after the clear.
    ASSERT_TRUE(waitUntil([&] { return reply->held(); }));
    // The count is taken before the release; taken later, it might already include the answer
    // being waited for.
    const int before = answers.value();
    reply->release();
    // Until the late answer has reached the client, the checks below would pass even if it were
    // going to be added.
    ASSERT_TRUE(answers.waitFor(before + 1));
    ASSERT_EQ(c->messages().size(), 1);
    EXPECT_EQ(c->messages()[0].text, assistantGreeting());
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(stored()[0].text, assistantGreeting());
}

TEST_F(AssistantTest, HistoryIsCappedAndReadLeniently) {
    QList<ChatMessage> many;
    // Position 0 stands for the newest message. Of 250 entries the first 200 stay, 0 to 199, and
    // 200 to 249 are dropped.
    for (int i = 0; i < 250; ++i) many.append(ChatMessage::user(QString::number(i)));
    settle(chat->saveChatHistory(many));
    const QList<ChatMessage> kept = stored();
    ASSERT_EQ(kept.size(), AiChatService::kMaxStoredMessages);
    EXPECT_EQ(kept[0].text, "0");  // the newest are kept
    EXPECT_EQ(kept.last().text, "199");

    Preferences::instance().setString(kAiChatHistoryKey,
                                      R"([{"sender":"user","text":"a"},{"text":"b"},{"sender":"bot","text":null},5])");
    // Four elements give three messages: the missing sender becomes "ai", the null text becomes
    // empty, and the bare number 5 is skipped.
    const QList<ChatMessage> read = stored();
    ASSERT_EQ(read.size(), 3);
    EXPECT_TRUE(read[0].isUser());
    EXPECT_EQ(read[1].sender, "ai");
    EXPECT_FALSE(read[2].isUser());
    EXPECT_EQ(read[2].text, "");

    Preferences::instance().setString(kAiChatHistoryKey, "not json");
    loginWith(sample::kVipToken);
    // Written a second time because the log-in can remove the value stored before it.
    Preferences::instance().setString(kAiChatHistoryKey, "not json");
    auto c = make();
    EXPECT_TRUE(c->isVip());
    // A damaged conversation starts afresh with the greeting, stored at once.
    ASSERT_EQ(c->messages().size(), 1);
    EXPECT_EQ(c->messages()[0].text, assistantGreeting());
    ASSERT_EQ(stored().size(), 1);
    EXPECT_TRUE(logMentions(QStringLiteral("AI CHAT HISTORY RESET: ")));
    // Damaged history must not pass for a failed account check, which would hide the chat behind
    // an error.
    EXPECT_FALSE(logMentions(QStringLiteral("Error checking VIP: ")));
}

TEST_F(AssistantTest, TheHistoryEndsWithTheSession) {
    loginWith(sample::kVipToken);
    auto c = make();
    c->sendChatMessage(QStringLiteral("سلام"));
    waitReply(*c);
    EXPECT_EQ(stored().size(), 3);
    settle(clearSession());
    EXPECT_FALSE(Preferences::instance().contains(kAiChatHistoryKey));

    // Saved while nobody is logged in, this stands for a conversation left over from someone else;
    // the next log-in has to remove it before it can be shown.
    settle(chat->saveChatHistory({ChatMessage::user("from another account")}));
    loginWith(sample::kVipNoDaysToken);
    EXPECT_FALSE(Preferences::instance().contains(kAiChatHistoryKey));
}

}  // namespace
