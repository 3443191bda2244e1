#pragma once

#include <nlohmann/json_fwd.hpp>
#include <QList>
#include <QString>
#include <QStringList>

namespace lists {

// One message of the assistant conversation.
struct ChatMessage {
    QString sender;  // "user", or "ai" (any other value shows as the assistant's)
    QString text;

    static ChatMessage user(const QString& text) { return {QStringLiteral("user"), text}; }
    static ChatMessage assistant(const QString& text) { return {QStringLiteral("ai"), text}; }
    bool isUser() const { return sender == QLatin1String("user"); }
    bool operator==(const ChatMessage& other) const = default;

    nlohmann::json toJson() const;
    // A missing or null sender reads as "ai", a missing or null text as "".
    static ChatMessage fromJson(const nlohmann::json& object);
};

// The assistant's first message.
QString assistantGreeting();
// The four prompts offered under the conversation.
const QStringList& aiChatSuggestions();
// The text after the last ":" of an error's text form, trimmed.
QString cleanChatErrorText(const QString& errorText);

}  // namespace lists
