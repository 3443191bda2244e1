/*
 * Holds the player choice between the settings store and the page. The constructor starts a load,
 * later edits stay in memory and announce themselves through changed(), and only a submit writes
 * to the store.
 */
#include "features/account/settings/PlayerSettingsController.h"

#include "features/account/settings/SettingsService.h"
#include "features/player/external/ExternalPlayerService.h"

namespace account {

PlayerSettingsController::PlayerSettingsController(const Dependencies& deps, MessageSink onMessage, QObject* parent)
    : QObject(parent), service_(*deps.settings), players_(*deps.players),
      onMessage_(std::move(onMessage)), setting_{downloads::builtInChoiceLabel()} {
    reloadPlayerSetting();
}

void PlayerSettingsController::reloadPlayerSetting() {
    service_.loadPlayerSetting().then(this, [this](player::PlayerSetting s) {
        // A normalised label replaces the loaded one in memory only; the store keeps the old text
        // until the next submit.
        const QString normalized = players_.normalizePlayerChoice(s.label);
        if (normalized != s.label) s = player::PlayerSetting{normalized};
        setting_ = s;
        loading_ = false;
        Q_EMIT changed();
    });
}

void PlayerSettingsController::selectPlayer(const QString& label) {
    setting_ = player::PlayerSetting{label};
    Q_EMIT changed();
}

void PlayerSettingsController::resetPlayerSetting() {
    setting_ = player::PlayerSetting{downloads::builtInChoiceLabel()};
    Q_EMIT changed();
}

void PlayerSettingsController::submitPlayerSetting() {
    // A failed save holds an exception, which skips this continuation, so the message follows a
    // successful write only.
    service_.savePlayerSetting(setting_).then(this, [this] {
        if (onMessage_) onMessage_(QStringLiteral("تنظیمات پخش کننده ذخیره شد."));
    });
}

}  // namespace account
