#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <QString>

namespace player {

// One pre-roll advertisement, read leniently from the advertisement answer.
struct PrerollAd {
    static constexpr int kDefaultDurationSeconds = 5;

    QString imageUrl;
    int durationSeconds = kDefaultDurationSeconds;
    std::optional<QString> linkUrl;

    // "image" and "link_url" by their text form; "duration" an integer number as
    // it is, otherwise its text read as a decimal integer, else 5.
    static PrerollAd fromJson(const nlohmann::json& object);
};

}  // namespace player
