#pragma once

#include "core/LatestRequest.h"
#include "core/UserProfile.h"
#include "features/lists/assistant/ChatMessage.h"

#include <functional>
#include <optional>
#include <QFuture>
#include <QObject>

namespace lists {

class AiChatService;

// The assistant conversation of a VIP account: the stored messages (newest
// first), one message waiting for its reply at a time, and clearing. A failed
// account read is its own state with a retry, so a paying user never sees the
// buy-VIP card because the server did not answer; a reply that arrives after
// the conversation was cleared is dropped.
class AiChatController : public QObject {
    Q_OBJECT
public:
    using MessageSink = std::function<void(const QString&)>;
    struct Dependencies {
        AiChatService* chat = nullptr;
        std::function<bool()> isLoggedIn;  // empty: the held session
        std::function<QFuture<std::optional<UserProfile>>()> fetchAccount;
    };
    AiChatController(Dependencies deps, MessageSink onMessage, QObject* parent = nullptr);

    const QList<ChatMessage>& messages() const { return messages_; }
    bool loading() const { return loading_; }
    bool isLoggedIn() const { return isLoggedIn_; }
    bool isVip() const { return isVip_; }
    bool accountCheckFailed() const { return accountCheckFailed_; }
    bool sending() const { return sending_; }

    void initAiChat();
    void sendChatMessage(const QString& text);
    void clearChat();

Q_SIGNALS:
    void changed();

private:
    void message(const QString& text);
    void addNewest(const ChatMessage& message);
    // The conversation starts with the greeting, stored at once.
    void startWithGreeting();

    Dependencies deps_;
    MessageSink onMessage_;
    QList<ChatMessage> messages_;
    bool loading_ = true;
    bool isLoggedIn_ = false;
    bool isVip_ = false;
    bool accountCheckFailed_ = false;
    bool sending_ = false;
    int conversation_ = 0;  // raised by every clear: replies to an earlier conversation are dropped
    LatestRequest inits_;
};

}  // namespace lists
