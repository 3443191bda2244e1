/*
 * Reads the profile details out of a JSON object field by field, replacing null values with a
 * default.
 */
#include "features/account/profile/ProfileDetails.h"

#include "core/ApiException.h"
#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

namespace account {

namespace {
// Only null yields the fallback: a gender sent as empty text is not null, so it does not turn into
// "male".
QString textOr(const nlohmann::json& object, const char* key, const QString& fallback = QString()) {
    const nlohmann::json& v = jsonMember(object, key);
    return v.is_null() ? fallback : jsonText(v);
}
}  // namespace

ProfileDetails ProfileDetails::fromJson(const nlohmann::json& object) {
    if (!object.is_object()) throwMalformed(QStringLiteral("profile details are not an object"));
    ProfileDetails d;
    d.firstName = textOr(object, "first_name");
    d.lastName = textOr(object, "last_name");
    d.phone = textOr(object, "phone");
    d.email = textOr(object, "email");
    d.gender = textOr(object, "gender", QStringLiteral("male"));
    d.avatarUrl = textOr(object, "avatar_url");
    return d;
}

}  // namespace account
