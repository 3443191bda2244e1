#pragma once

#include "core/UserProfile.h"

#include <optional>
#include <QFuture>

class AccountStatusApi;

class AccountStatusService {
public:
    explicit AccountStatusService(AccountStatusApi* api) : api_(api) {}

    // hasSessionToken(), asked of no server; never fails.
    QFuture<bool> isLoggedIn() const;
    // std::nullopt without a request when no token is held; otherwise a fresh
    // request every call (nothing is cached).
    QFuture<std::optional<UserProfile>> fetchCurrentUserProfile() const;

    AccountStatusApi* api() const { return api_; }

private:
    AccountStatusApi* api_;
};
