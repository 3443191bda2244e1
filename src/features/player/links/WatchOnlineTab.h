#pragma once

#include "core/ContentRef.h"
#include "features/player/links/DownloadLinksController.h"

#include <QFuture>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace player {

class LinkPlayButton;
class WatchOnlineController;
class WatchOnlineDropdown;
class WatchOnlineTypeDropdown;

// The title page's watch-online tab: the preferred player, the season,
// episode, version and quality choosers and the play button. The built-in
// player opens over the whole shell; an external one gets the address.
class WatchOnlineTab : public QWidget {
    Q_OBJECT
public:
    WatchOnlineTab(ContentRef content, LinkControllerServices services, QWidget* parent = nullptr);

    WatchOnlineController* controller() const { return controller_; }
    QLabel* playerLabel() const { return player_; }
    QLabel* emptyLabel() const { return empty_; }
    WatchOnlineDropdown* seasonDropdown() const { return season_; }
    WatchOnlineDropdown* episodeDropdown() const { return episode_; }
    WatchOnlineTypeDropdown* typeDropdown() const { return type_; }
    WatchOnlineDropdown* qualityDropdown() const { return quality_; }
    QWidget* playButton() const;

    // The play button's action; the future ends when the player was opened,
    // the external program started or the message shown.
    QFuture<void> playSelectedLink();
    QFuture<void> launchWithExternalPlayer(const QString& address);

private:
    void refresh();
    void rebuildBody();

    WatchOnlineController* controller_;
    QLabel* player_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
    QLabel* empty_ = nullptr;
    WatchOnlineDropdown* season_ = nullptr;
    WatchOnlineDropdown* episode_ = nullptr;
    WatchOnlineTypeDropdown* type_ = nullptr;
    WatchOnlineDropdown* quality_ = nullptr;
    LinkPlayButton* play_ = nullptr;
};

}  // namespace player
