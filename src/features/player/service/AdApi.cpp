/*
 * Asks the advertisement endpoint and turns its answer into an advertisement or none.
 */
#include "features/player/service/AdApi.h"

#include <nlohmann/json.hpp>

namespace player {

std::optional<PrerollAd> prerollAdFromResponse(const ApiResponse& response) {
    const nlohmann::json* body = response.map();
    if (!body || !isSuccessEnvelope(*body)) return std::nullopt;
    const auto it = body->find("has_ad");
    // The type is checked before get<bool>(), which throws on another type; 1 or "true" therefore
    // counts as no advertisement.
    if (it == body->end() || !it->is_boolean() || !it->get<bool>()) return std::nullopt;
    return PrerollAd::fromJson(*body);
}

QFuture<std::optional<PrerollAd>> AdApi::requestPrerollAd() const {
    return apiGet(kAdPath).then([](const ApiResponse& r) { return prerollAdFromResponse(r); });
}

}  // namespace player
