/*
 * Turns the server's JSON into notification items and back. `parseNotificationList()` takes the
 * list out of the answer and passes each element to `fromJson()`, which reads the texts through
 * one strict helper, so a value of the wrong kind stops the parse.
 */
#include "features/account/notifications/NotificationItem.h"

#include "core/ApiException.h"
#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

namespace account {

namespace {
QString strictText(const nlohmann::json& object, const char* key) {
    const nlohmann::json& v = jsonMember(object, key);
    // Null gives an empty text, while a number or an object is refused rather than converted.
    if (v.is_null()) return {};
    if (!v.is_string()) throwMalformed(QStringLiteral("notification %1 is not a text").arg(QLatin1String(key)));
    return QString::fromStdString(v.get<std::string>());
}
}  // namespace

NotificationItem NotificationItem::fromJson(const nlohmann::json& object) {
    if (!object.is_object()) throwMalformed(QStringLiteral("notification is not an object"));
    NotificationItem n;
    const nlohmann::json& id = jsonMember(object, "id");
    if (!id.is_null()) {
        if (!id.is_number_integer()) throwMalformed(QStringLiteral("notification id is not an integer"));
        n.id = id.get<qint64>();
    }
    n.title = strictText(object, "title");
    n.message = strictText(object, "message");
    n.createdAt = strictText(object, "created_at");
    const nlohmann::json& read = jsonMember(object, "is_read");
    // Unlike the other fields this one does not throw: 1, 1.0 and true count as read, while 2, the
    // text "1" and null count as unread.
    n.isRead = (read.is_boolean() && read.get<bool>()) || (read.is_number() && read.get<double>() == 1.0);
    // Checked for null first, because the helper would turn it into an empty text and `type` would
    // no longer be unset.
    if (!jsonMember(object, "type").is_null()) n.type = strictText(object, "type");
    return n;
}

nlohmann::json NotificationItem::toJson() const {
    nlohmann::json o = {{"id", id},
                        {"title", title.toStdString()},
                        {"message", message.toStdString()},
                        {"created_at", createdAt.toStdString()},
                        {"is_read", isRead}};
    // An unset type is written as null, which `fromJson()` reads back as unset.
    o["type"] = type ? nlohmann::json(type->toStdString()) : nlohmann::json();
    return o;
}

QList<NotificationItem> parseNotificationList(const nlohmann::json& answer) {
    QList<NotificationItem> items;
    const nlohmann::json& data = jsonMember(answer, "data");
    if (data.is_null()) return items;
    if (!data.is_array()) throwMalformed(QStringLiteral("notifications data is not a list"));
    // One malformed element throws out of the loop, so the caller gets no partial list.
    for (const nlohmann::json& element : data) items.append(NotificationItem::fromJson(element));
    return items;
}

}  // namespace account
