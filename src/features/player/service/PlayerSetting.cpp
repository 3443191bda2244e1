/*
 * Reads the saved player label; the built-in label stands in only for a missing value, not for an
 * empty stored text.
 */
#include "features/player/service/PlayerSetting.h"

#include "core/Preferences.h"
#include "features/downloads/manager/DownloadSettings.h"

namespace player {

PlayerSetting storedPlayerSetting() {
    const auto stored = Preferences::instance().getString(QString::fromLatin1(kPlayerPreference));
    return PlayerSetting{stored.value_or(downloads::builtInChoiceLabel())};
}

}  // namespace player
