/*
 * Keeps one editable player choice for a page: a load fills it, select and reset replace it,
 * submit stores it. Listeners get changed() after the first three and read the state back through
 * the getters.
 */
#pragma once

#include "features/player/service/PlayerSetting.h"

#include <functional>
#include <QObject>
#include <QStringList>

namespace player {
class ExternalPlayerService;
}  // namespace player

namespace account {

class SettingsService;

// The player settings page's state: the chosen player, changed locally until saved.
class PlayerSettingsController : public QObject {
    Q_OBJECT
public:
    using MessageSink = std::function<void(const QString&)>;

    // Both pointers must be set, since the constructor dereferences them at once, and both objects
    // must outlive the controller, which keeps only references.
    struct Dependencies {
        SettingsService* settings = nullptr;
        const player::ExternalPlayerService* players = nullptr;
    };

    // Starts loading at once.
    PlayerSettingsController(const Dependencies& deps, MessageSink onMessage, QObject* parent = nullptr);

    const player::PlayerSetting& setting() const { return setting_; }
    bool loading() const { return loading_; }
    bool isLoading() const { return loading(); }
    const player::ExternalPlayerService& players() const { return players_; }

    void reloadPlayerSetting();
    void selectPlayer(const QString& label);
    void resetPlayerSetting();
    void submitPlayerSetting();

Q_SIGNALS:
    void changed();

private:
    SettingsService& service_;
    const player::ExternalPlayerService& players_;
    MessageSink onMessage_;
    player::PlayerSetting setting_;
    // True until the first load succeeds; later reloads do not raise it again.
    bool loading_ = true;
};

}  // namespace account
