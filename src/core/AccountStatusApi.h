#pragma once

#include "core/ApiClient.h"
#include "core/UserProfile.h"

inline const QString kUserProfilePath = QStringLiteral("/api/v2/api_user_profile.php");

class AccountStatusApi : public ApiClient {
public:
    using ApiClient::ApiClient;
    // GET /api/v2/api_user_profile.php. A failed envelope throws ApiException
    // "User profile request failed"; a malformed `data` throws ApiException.
    QFuture<UserProfile> fetchUserProfile() const;
};
