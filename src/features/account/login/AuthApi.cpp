/*
 * Posts the two login requests and shapes their answers differently: requestCode hands over the
 * body whatever its status, while checkLoginCode reduces everything but a usable token to an empty
 * optional.
 */
#include "features/account/login/AuthApi.h"

#include "core/TextUtils.h"

namespace account {

QFuture<nlohmann::json> AuthApi::requestCode(const QString& username) const {
    return apiPost(kRequestCodePath, FormData({{QStringLiteral("username"), username}})).then([](const ApiResponse& r) {
        if (const nlohmann::json* body = r.map()) return *body;
        return nlohmann::json{{"status", "error"}, {"message", "خطا در برقراری ارتباط با سرور"}};
    });
}

QFuture<std::optional<QString>> AuthApi::checkLoginCode(const QString& code) const {
    return apiPost(kLoginCheckPath, FormData({{QStringLiteral("code"), code}})).then([](const ApiResponse& r) {
        if (!isSuccessEnvelope(r)) return std::optional<QString>();
        // Dereferencing the body relies on the success check above, which must stay first.
        const nlohmann::json& token = jsonMember(*r.body, "token");
        // An empty token would save a session that is no session at all.
        if (token.is_null() || jsonText(token).isEmpty()) return std::optional<QString>();
        // A numeric token is accepted as well: 123 becomes "123".
        return std::optional<QString>(jsonText(token));
    });
}

}  // namespace account
