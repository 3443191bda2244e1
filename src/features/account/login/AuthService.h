#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <QFuture>
#include <QString>

namespace account {

class AuthApi;

// The login controllers' way to the login endpoints: holds the one AuthApi and
// forwards each call unchanged.
class AuthService {
public:
    explicit AuthService(AuthApi* api) : api_(api) {}
    AuthApi* api() const { return api_; }

    QFuture<nlohmann::json> requestCode(const QString& username) const;
    QFuture<std::optional<QString>> checkLoginCode(const QString& code) const;

private:
    AuthApi* api_;
};

}  // namespace account
