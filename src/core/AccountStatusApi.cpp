/*
 * Requests the user profile and turns the checked envelope into a model inside the returned
 * future's continuation.
 */
#include "core/AccountStatusApi.h"

#include "core/ApiException.h"

#include <nlohmann/json.hpp>

QFuture<UserProfile> AccountStatusApi::fetchUserProfile() const {
    return apiGet(kUserProfilePath).then([](const ApiResponse& r) {
        if (!isSuccessEnvelope(r)) throw ApiException(QStringLiteral("User profile request failed"));
        const auto it = r.body->find("data");
        // A success envelope without data hands JSON null to UserProfile::fromJson.
        return UserProfile::fromJson(it == r.body->end() ? nlohmann::json() : *it);
    });
}
