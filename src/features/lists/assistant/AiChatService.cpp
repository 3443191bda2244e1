/*
 * Sends chat messages to the assistant endpoint and keeps the conversation as one JSON string in
 * the preferences. A refusal is thrown inside the continuation of the request, so it reaches the
 * caller through the returned future. The history calls do their work at once and hand back
 * futures that are already finished. Sending stores nothing, so whoever owns the conversation has
 * to save the list itself.
 */
#include "features/lists/assistant/AiChatService.h"

#include "core/Preferences.h"
#include "core/Session.h"
#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

namespace lists {

QFuture<QString> AiChatApi::postChatMessage(const QString& message) const {
    // The continuation captures nothing, so it does not need this object to outlive the request.
    return apiPost(kAiChatPath, FormData({{QStringLiteral("message"), message}})).then([](const ApiResponse& r) {
        const nlohmann::json* body = r.map();
        if (!body) throw ApiException(QStringLiteral("خطا در ارتباط با سرور."));
        if (isSuccessEnvelope(r)) {
            const nlohmann::json& reply = jsonMember(*body, "reply");
            return reply.is_null() ? QString() : jsonText(reply);
        }
        const nlohmann::json& message = jsonMember(*body, "message");
        // The type is tested first because get<std::string>() throws a JSON type error on a null
        // or a number.
        if (message.is_string() && message.get<std::string>() == "vip_required") throw VipRequiredException();
        throw ApiException(message.is_null() ? QStringLiteral("خطایی رخ داد.") : jsonText(message));
    });
}

AiChatService::AiChatService(AiChatApi* api, QObject* parent) : QObject(parent), api_(api) {
    // A session change (login or logout) ends the conversation of the account before.
    connect(&SessionRevision::instance(), &SessionRevision::changed, this, [this] { removeChatHistory(); });
}

QFuture<QList<ChatMessage>> AiChatService::loadChatHistory() const {
    QList<ChatMessage> messages;
    const std::optional<QString> stored = Preferences::instance().getString(kAiChatHistoryKey);
    if (stored) {
        // A list of flat objects: anything nested deeper is dropped while parsing.
        const nlohmann::json list = nlohmann::json::parse(
            stored->toStdString(), [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) { return depth <= 3; },
            false);
        // Parsing runs with exceptions off, so malformed text comes back as a discarded value and
        // is turned into a failed future here. A key that is absent skips this block and gives an
        // empty list instead.
        if (list.is_discarded() || !list.is_array())
            return QtFuture::makeExceptionalFuture<QList<ChatMessage>>(
                ApiException(QStringLiteral("stored conversation cannot be read")));
        for (const nlohmann::json& element : list) {
            if (!element.is_object()) continue;  // one bad element drops that element only
            messages.append(ChatMessage::fromJson(element));
        }
    }
    return QtFuture::makeReadyFuture(messages);
}

QFuture<void> AiChatService::saveChatHistory(const QList<ChatMessage>& messages) const {
    nlohmann::json list = nlohmann::json::array();
    // The cap keeps the front of the list: of 230 messages, indexes 0 to 199 are written and the
    // last 30 are dropped.
    for (int i = 0; i < messages.size() && i < kMaxStoredMessages; ++i) list.push_back(messages[i].toJson());
    Preferences::instance().setString(kAiChatHistoryKey, QString::fromStdString(list.dump()));
    return QtFuture::makeReadyFuture();
}

QFuture<void> AiChatService::removeChatHistory() const {
    Preferences::instance().remove(kAiChatHistoryKey);
    return QtFuture::makeReadyFuture();
}

}  // namespace lists
