#pragma once

#include "core/ApiClient.h"
#include "features/player/service/PrerollAd.h"

#include <optional>
#include <QFuture>

namespace player {

inline const QString kAdPath = QStringLiteral("/api/v2/api_ad.php");

// Reads the advertisement answer: an advertisement only when "status" is
// "success" and "has_ad" is the JSON boolean true (its fields stand beside
// "status"); anything else, an absent body included, is none.
std::optional<PrerollAd> prerollAdFromResponse(const ApiResponse& response);

// The advertisement endpoint.
class AdApi : public ApiClient {
public:
    using ApiClient::ApiClient;

    // GET /api/v2/api_ad.php; network and HTTP failures pass to the caller.
    QFuture<std::optional<PrerollAd>> requestPrerollAd() const;
};

}  // namespace player
