/*
 * Reads an advertisement from JSON without rejecting it: each field that cannot be used gets a
 * fallback.
 */
#include "features/player/service/PrerollAd.h"

#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace player {

PrerollAd PrerollAd::fromJson(const nlohmann::json& object) {
    PrerollAd ad;
    const auto& image = jsonMember(object, "image");
    ad.imageUrl = image.is_null() ? QString() : jsonText(image);
    const auto& duration = jsonMember(object, "duration");
    qint64 seconds = kDefaultDurationSeconds;
    if (duration.is_number_integer()) {
        // Capped while still unsigned, because a number above the signed 64-bit range would turn
        // negative in the cast. 3000000000 gives 2147483647.
        seconds = duration.is_number_unsigned() ? qint64(std::min<quint64>(duration.get<quint64>(), INT_MAX))
                                                : duration.get<qint64>();
    } else if (!parseDecimalInt(duration.is_null() ? QString() : jsonText(duration), &seconds)) {
        seconds = kDefaultDurationSeconds;
    }
    // Only the range of int is enforced here, so a duration of 0 or -3 passes through unchanged.
    ad.durationSeconds =
        int(std::clamp<qint64>(seconds, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    const auto& link = jsonMember(object, "link_url");
    // A null link leaves the optional empty, while a null image gives an empty string.
    if (!link.is_null()) ad.linkUrl = jsonText(link);
    return ad;
}

}  // namespace player
