#pragma once

#include <nlohmann/json_fwd.hpp>
#include <QString>

namespace account {

// The editable details of the signed-in user (the `data` object of the
// edit-profile "get" answer). Every value is read as its text form.
struct ProfileDetails {
    QString firstName;
    QString lastName;
    QString phone;
    QString email;
    QString gender = QStringLiteral("male");  // "male" or "female" from the server
    QString avatarUrl;

    // Throws ApiException when `object` is not an object.
    static ProfileDetails fromJson(const nlohmann::json& object);
};

}  // namespace account
