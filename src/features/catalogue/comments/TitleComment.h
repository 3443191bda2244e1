#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <QList>
#include <QString>

namespace catalogue {

// A reply inside a comment (one level only).
struct TitleCommentReply {
    qint64 id = 0;
    QString author;
    QString text;
    bool isSpoiler = false;
    qint64 likes = 0;
    qint64 dislikes = 0;
    std::optional<QString> userAction;  // "like" or "dislike"; none otherwise

    // Throws ApiException when `object` is not an object.
    static TitleCommentReply fromJson(const nlohmann::json& object);
};

// A top-level comment of a title.
struct TitleComment {
    qint64 id = 0;
    QString author;
    QString avatar;
    QString text;
    QString gender = QStringLiteral("male");
    bool isSpoiler = false;
    qint64 likes = 0;
    qint64 dislikes = 0;
    std::optional<QString> userAction;
    QList<TitleCommentReply> replies;

    // Throws ApiException when `object` or one of its replies is not an object.
    static TitleComment fromJson(const nlohmann::json& object);
};

// The comment's integer rule: the value's text read as a decimal integer
// (white space and a sign allowed), 0 when it does not read (12.5 and 12.0 too).
qint64 commentInteger(const nlohmann::json& value);
// "like" or "dislike" exactly; anything else is no reaction.
std::optional<QString> commentUserAction(const nlohmann::json& value);

// The picture of a comment's author: the avatar when there is one, else the
// male picture for the exact gender "male" and the female one otherwise.
QString commentAvatarAsset(const QString& avatar, const QString& gender);

}  // namespace catalogue
