/*
 * Turns the server's JSON for comments into plain structs and picks the author's picture. A
 * comment reads its own fields, then hands the elements of its replies array to the reply parser,
 * so one reply that is not an object fails the whole comment. Single fields are lenient: a number
 * that does not read becomes 0, and an unknown reaction becomes none.
 */
#include "features/catalogue/comments/TitleComment.h"

#include "core/ApiException.h"
#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

namespace catalogue {

using nlohmann::json;

qint64 commentInteger(const json& value) { return parseIntOrZero(value); }

std::optional<QString> commentUserAction(const json& value) {
    if (value.is_null()) return std::nullopt;
    const QString text = jsonText(value);
    // The match is exact, so "Like" counts as no reaction.
    if (text == QLatin1String("like") || text == QLatin1String("dislike")) return text;
    return std::nullopt;
}

namespace {
// A JSON true is required: the number 1 or the text "true" gives false. The type is checked first
// because get<bool>() throws on other types.
bool literalTrue(const json& value) { return value.is_boolean() && value.get<bool>(); }
QString textOf(const json& object, const char* key) { return jsonText(jsonMember(object, key)); }
}  // namespace

TitleCommentReply TitleCommentReply::fromJson(const json& o) {
    if (!o.is_object()) throwMalformed(QStringLiteral("reply is not an object"));
    TitleCommentReply r;
    r.id = commentInteger(jsonMember(o, "id"));
    r.author = textOf(o, "author");
    r.text = textOf(o, "text");
    r.isSpoiler = literalTrue(jsonMember(o, "isSpoiler"));
    r.likes = commentInteger(jsonMember(o, "likes"));
    r.dislikes = commentInteger(jsonMember(o, "dislikes"));
    r.userAction = commentUserAction(jsonMember(o, "user_action"));
    return r;
}

TitleComment TitleComment::fromJson(const json& o) {
    if (!o.is_object()) throwMalformed(QStringLiteral("comment is not an object"));
    TitleComment c;
    c.id = commentInteger(jsonMember(o, "id"));
    c.author = textOf(o, "author");
    c.avatar = textOf(o, "avatar");
    c.text = textOf(o, "text");
    const json& gender = jsonMember(o, "gender");
    // A null gender keeps the default "male"; other text replaces it, and unless that is exactly
    // "male", commentAvatarAsset falls back to the female picture.
    if (!gender.is_null()) c.gender = jsonText(gender);
    c.isSpoiler = literalTrue(jsonMember(o, "isSpoiler"));
    c.likes = commentInteger(jsonMember(o, "likes"));
    c.dislikes = commentInteger(jsonMember(o, "dislikes"));
    c.userAction = commentUserAction(jsonMember(o, "user_action"));
    const json& replies = jsonMember(o, "replies");
    // Replies that are not an array count as no replies.
    if (replies.is_array())
        for (const json& r : replies) c.replies.append(TitleCommentReply::fromJson(r));
    return c;
}

QString commentAvatarAsset(const QString& avatar, const QString& gender) {
    if (!avatar.isEmpty()) return avatar;
    return gender == QLatin1String("male") ? QStringLiteral("assets/images/profileman.png")
                                           : QStringLiteral("assets/images/profilewoman.png");
}

}  // namespace catalogue
