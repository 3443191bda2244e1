/*
 * Passes both login calls to the AuthApi it was given, which must outlive it, as only a raw
 * pointer is kept.
 */
#include "features/account/login/AuthService.h"

#include "features/account/login/AuthApi.h"

namespace account {

QFuture<nlohmann::json> AuthService::requestCode(const QString& username) const { return api_->requestCode(username); }

QFuture<std::optional<QString>> AuthService::checkLoginCode(const QString& code) const {
    return api_->checkLoginCode(code);
}

}  // namespace account
