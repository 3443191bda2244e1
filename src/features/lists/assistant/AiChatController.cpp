/*
 * Runs a chat with the assistant: it checks login and account type, loads the stored conversation,
 * and passes user texts to the chat service. State changes are announced by changed(), after which
 * a view reads everything again through the getters. Two guards handle late answers: inits_ for
 * the start-up steps and the conversation_ counter for replies. Changes to the conversation made
 * here are saved at once, so the stored copy follows messages_.
 */
#include "features/lists/assistant/AiChatController.h"

#include "core/AccountStatusService.h"
#include "core/ApiException.h"
#include "core/Log.h"
#include "core/Session.h"
#include "features/account/common/AsyncSteps.h"
#include "features/lists/assistant/AiChatService.h"

#include <QPointer>

namespace lists {

AiChatController::AiChatController(Dependencies deps, MessageSink onMessage, QObject* parent)
    : QObject(parent), deps_(std::move(deps)), onMessage_(std::move(onMessage)) {
    // The default must be in place before initAiChat(), which calls isLoggedIn without testing it.
    if (!deps_.isLoggedIn) deps_.isLoggedIn = [] { return hasSessionToken(); };
    initAiChat();
}

void AiChatController::message(const QString& text) {
    if (onMessage_) onMessage_(text);
}

// Also serves as the retry, so it first resets the flags of the last run. Each path that is not
// superseded ends in finish(), which takes loading_ down.
void AiChatController::initAiChat() {
    loading_ = true;
    accountCheckFailed_ = false;
    isLoggedIn_ = deps_.isLoggedIn();
    auto finish = [this] {
        loading_ = false;
        Q_EMIT changed();
    };
    if (!isLoggedIn_ || !deps_.chat) {
        // An earlier start may still be waiting for its answer; dropping it keeps that answer from
        // changing the state settled here.
        inits_.drop();
        return finish();
    }
    Q_EMIT changed();
    // Both steps run by the same guard: a newer start drops either.
    inits_.run(
        this, deps_.fetchAccount(),
        [this, finish](const std::optional<UserProfile>& account) {
            // The account's type decides: exactly "vip" is a VIP account.
            isVip_ = account && account->accountType == QLatin1String("vip");
            // Without VIP the history is not read, and messages_ stays as it was.
            if (!isVip_) return finish();
            inits_.run(
                this, deps_.chat->loadChatHistory(),
                [this, finish](const QList<ChatMessage>& stored) {
                    messages_ = stored.mid(0, AiChatService::kMaxStoredMessages);
                    if (messages_.isEmpty()) startWithGreeting();
                    finish();
                },
                [this, finish](const QString& error) {
                    // A damaged conversation is replaced by a fresh one, never left empty.
                    logLine(QStringLiteral("AI CHAT HISTORY RESET: ") + error);
                    messages_.clear();
                    startWithGreeting();
                    finish();
                });
        },
        [this, finish](const QString& error) {
            logLine(QStringLiteral("Error checking VIP: ") + error);
            accountCheckFailed_ = true;
            finish();
        });
}

void AiChatController::sendChatMessage(const QString& text) {
    // While sending_ is set a further text is ignored, not queued.
    if (text.trimmed().isEmpty() || sending_ || !deps_.chat) return;
    addNewest(ChatMessage::user(text));
    sending_ = true;
    Q_EMIT changed();
    // Saved before the reply is known, so the user's message stays in the history even if the
    // request fails.
    deps_.chat->saveChatHistory(messages_);
    // The number is copied at sending time. A message sent in conversation 0 and followed by one
    // clear finds 1 on its return, and its reply or error is ignored.
    const int conversation = conversation_;
    QPointer<AiChatController> self(this);
    auto current = [self, conversation] { return self && conversation == self->conversation_; };
    whenSettled(
        deps_.chat->sendMessage(text), this,
        [self, current](const QString& reply) {
            if (!current()) return;
            self->addNewest(ChatMessage::assistant(reply));
            self->deps_.chat->saveChatHistory(self->messages_);
            self->sending_ = false;
            Q_EMIT self->changed();
        },
        [self, current](const std::exception& error) {
            if (!current()) return;
            // The server's refusal shows no message: isVip_ goes down, and the screen answers
            // changed() with the VIP card.
            if (QString::fromUtf8(error.what()).endsWith(QLatin1String("): vip_required")))
                self->isVip_ = false;
            else
                self->message(cleanChatErrorText(userErrorText(error)));
            self->sending_ = false;
            Q_EMIT self->changed();
        });
}

void AiChatController::addNewest(const ChatMessage& message) {
    messages_.prepend(message);
    // Held as long as the stored conversation, so the page never draws more than a restart would.
    if (messages_.size() > AiChatService::kMaxStoredMessages) messages_.resize(AiChatService::kMaxStoredMessages);
}

void AiChatController::clearChat() {
    if (!deps_.chat) return;
    ++conversation_;
    // The pending request is not cancelled, and its handlers now return before they touch
    // sending_. The flag has to be released here, or no further message could be sent.
    sending_ = false;
    deps_.chat->removeChatHistory();
    messages_.clear();
    startWithGreeting();
    Q_EMIT changed();
}

void AiChatController::startWithGreeting() {
    // Appending to a newest-first list is right only because the callers make sure that messages_
    // is empty.
    messages_.append(ChatMessage::assistant(assistantGreeting()));
    deps_.chat->saveChatHistory(messages_);
}

}  // namespace lists
