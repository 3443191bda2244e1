#pragma once

#include "core/ApiClient.h"
#include "core/ApiException.h"
#include "features/lists/assistant/ChatMessage.h"

#include <QFuture>
#include <QObject>

namespace lists {

inline const QString kAiChatPath = QStringLiteral("/api/v2/api_ai_chat.php");
inline const QString kAiChatHistoryKey = QStringLiteral("ai_chat_history");

// The server's refusal of a message for an account without VIP.
class VipRequiredException : public ApiException {
public:
    VipRequiredException() : ApiException(QStringLiteral("vip_required")) {}
    void raise() const override { throw *this; }
    VipRequiredException* clone() const override { return new VipRequiredException(*this); }
};

// The assistant endpoint.
class AiChatApi : public ApiClient {
public:
    using ApiClient::ApiClient;
    // The reply ("" when none); "vip_required" throws VipRequiredException, no
    // body ApiException "خطا در ارتباط با سرور.", another refusal ApiException
    // with the server's message (else "خطایی رخ داد.").
    QFuture<QString> postChatMessage(const QString& message) const;
};

// The assistant and its stored conversation (newest first, at most
// kMaxStoredMessages). The conversation belongs to one account: every login
// and logout removes it.
class AiChatService : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxStoredMessages = 200;
    explicit AiChatService(AiChatApi* api, QObject* parent = nullptr);

    QFuture<QString> sendMessage(const QString& text) const { return api_->postChatMessage(text); }
    // Throws ApiException when the stored value cannot be read.
    QFuture<QList<ChatMessage>> loadChatHistory() const;
    QFuture<void> saveChatHistory(const QList<ChatMessage>& messages) const;
    QFuture<void> removeChatHistory() const;

private:
    AiChatApi* api_;
};

}  // namespace lists
