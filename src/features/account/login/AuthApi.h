#pragma once

#include "core/ApiClient.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <QFuture>
#include <QString>

namespace account {

inline const QString kRequestCodePath = QStringLiteral("/api/v2/api_request_code.php");
inline const QString kLoginCheckPath = QStringLiteral("/api/v2/api_login_check.php");

// The two login endpoints of the chat-bot login.
class AuthApi : public ApiClient {
public:
    using ApiClient::ApiClient;

    // Asks the bot to send a code to `username` (multipart field "username").
    // The decoded answer object; an answer without a body (or one that is not
    // an object) becomes {status: "error", message: "خطا در برقراری ارتباط با سرور"}.
    // Transport failures pass through.
    QFuture<nlohmann::json> requestCode(const QString& username) const;

    // Checks a typed code or a fast-login code (multipart field "code"). The
    // token of a "success" answer; none for any other answer, a missing or
    // empty token included. Transport failures pass through.
    QFuture<std::optional<QString>> checkLoginCode(const QString& code) const;
};

}  // namespace account
