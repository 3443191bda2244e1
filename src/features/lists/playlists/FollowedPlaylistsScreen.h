#pragma once

#include "features/lists/playlists/FollowedPlaylistsController.h"
#include "ui/components/CataloguePage.h"

namespace lists {

class PlaylistHeaderCard;

// The playlists the user follows, five cards to a page.
class FollowedPlaylistsScreen : public CataloguePage {
    Q_OBJECT
public:
    explicit FollowedPlaylistsScreen(FollowedPlaylistsController::Dependencies deps, QWidget* parent = nullptr);
    PageDescriptor pageDescriptor() const override { return pages::followingList(); }

    FollowedPlaylistsController* controller() const { return controller_; }
    QList<PlaylistHeaderCard*> cards() const;

protected:
    void initScreen() override;
    void rerender() override { refresh(); }

private:
    void refresh();
    FollowedPlaylistsController* controller_ = nullptr;
    FollowedPlaylistsController::Dependencies deps_;
};

// Pushes the public page of a playlist on the nested navigator.
void openPublicPlaylist(qint64 playlistId, const QString& name);

}  // namespace lists
