#pragma once

#include <QString>

namespace player {

// The chosen player: the built-in label or an external player's label.
struct PlayerSetting {
    QString label;
    bool operator==(const PlayerSetting&) const = default;
};

// The preference holding the last saved choice.
inline constexpr const char* kPlayerPreference = "pref_player";

// pref_player as stored, the built-in label when absent; callers normalise it.
PlayerSetting storedPlayerSetting();

}  // namespace player
