/*
 * Turns a decoded ticket into display values without demanding any member: a missing one reads as
 * null and becomes an empty text or status 0. That 0 shares the look given to unknown statuses.
 */
#include "core/SupportTicket.h"

#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

SupportTicket SupportTicket::fromJson(const nlohmann::json& object) {
    SupportTicket t;
    t.title = jsonText(jsonMember(object, "title"));
    t.date = jsonText(jsonMember(object, "date"));
    t.description = jsonText(jsonMember(object, "description"));
    t.status = parseIntOrZero(jsonMember(object, "status"));
    const nlohmann::json& reply = jsonMember(object, "admin_reply");
    // An absent or null reply leaves adminReply unset, while an empty text still sets it.
    if (!reply.is_null()) t.adminReply = jsonText(reply);
    return t;
}

TicketStatusLook ticketStatusLook(qint64 status) {
    if (status == 1) return {QStringLiteral("پاسخ داده شد"), 0xFF4CAF50};
    if (status == 2) return {QStringLiteral("بسته شده"), 0xFF9E9E9E};
    return {QStringLiteral("در حال بررسی"), 0xFF1976D2};
}

QString ticketActionStatusName(TicketActionStatus status) {
    switch (status) {
    case TicketActionStatus::idle: return QStringLiteral("TicketActionStatus.idle");
    case TicketActionStatus::needsLogin: return QStringLiteral("TicketActionStatus.needsLogin");
    case TicketActionStatus::error: return QStringLiteral("TicketActionStatus.error");
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return QStringLiteral("TicketActionStatus.idle");
}
