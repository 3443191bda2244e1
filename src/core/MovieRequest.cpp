/*
 * Reads a requested title from the service's JSON and picks the label, icon and colour that show
 * its status; a status that is neither 1 nor 2 gets the under-review look.
 */
#include "core/MovieRequest.h"

#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

MovieRequest MovieRequest::fromJson(const nlohmann::json& object) {
    MovieRequest r;
    r.title = jsonText(jsonMember(object, "title"));
    r.description = jsonText(jsonMember(object, "description"));
    r.status = parseIntOrZero(jsonMember(object, "status"));
    const nlohmann::json& reply = jsonMember(object, "admin_reply");
    // A null reply leaves adminReply unset, so it stays distinct from an empty reply.
    if (!reply.is_null()) r.adminReply = jsonText(reply);
    return r;
}

MovieRequestStatusLook movieRequestStatusLook(qint64 status) {
    if (status == 1)
        return {QStringLiteral("تایید/قرار گرفت"), QStringLiteral("assets/icons/check-circle.svg"), 0xFF4CAF50};
    if (status == 2) return {QStringLiteral("رد شد"), QStringLiteral("assets/icons/close.svg"), 0xFFD32F2F};
    return {QStringLiteral("در حال بررسی"), QStringLiteral("assets/icons/pending.svg"), 0xFF2196F3};
}
