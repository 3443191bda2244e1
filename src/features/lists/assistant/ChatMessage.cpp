/*
 * Converts chat messages to and from the JSON objects of the stored conversation, and supplies the
 * assistant's fixed texts and the shortened form of error messages.
 */
#include "features/lists/assistant/ChatMessage.h"

#include "core/TextUtils.h"
#include "features/account/common/AsyncSteps.h"

#include <nlohmann/json.hpp>

namespace lists {

nlohmann::json ChatMessage::toJson() const { return {{"sender", sender.toStdString()}, {"text", text.toStdString()}}; }

ChatMessage ChatMessage::fromJson(const nlohmann::json& object) {
    const nlohmann::json& s = jsonMember(object, "sender");
    const nlohmann::json& t = jsonMember(object, "text");
    // Null is tested before jsonText so that the defaults apply; a message without a sender
    // therefore loads as the assistant's.
    return {s.is_null() ? QStringLiteral("ai") : jsonText(s), t.is_null() ? QString() : jsonText(t)};
}

QString assistantGreeting() {
    return QStringLiteral(
        "سلام! من دستیار هوشمند کاورو هستم 🤖\n"
        "می‌تونی بر اساس ژانر، کارگردان، مود فعلیت یا حتی لیست تماشات ازم فیلم و سریال بپرسی. "
        "چطور می‌تونم کمکت کنم؟");
}

const QStringList& aiChatSuggestions() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList suggestions = {
        QStringLiteral("بر اساس لیست تماشای من چه فیلمی پیشنهاد می‌دی؟"),
        QStringLiteral("یه سریال کمدی کوتاه و جذاب معرفی کن."),
        QStringLiteral("بهترین فیلم\u200Cهای علمی تخیلی فضایی کدوما هستن؟"),
        QStringLiteral("چند تا انیمه سینمایی مثل شهر اشباح معرفی کن."),
    };
    return suggestions;
}

// Only the last part survives: "a: b: c" becomes "c".
QString cleanChatErrorText(const QString& errorText) { return account::textAfterLastColon(errorText); }

}  // namespace lists
