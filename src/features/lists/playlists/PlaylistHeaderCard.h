#pragma once

#include "features/lists/playlists/FollowedPlaylistSummary.h"

#include <functional>
#include <QWidget>

class StyledButton;
class RemotePicture;

namespace lists {

class PlaylistPreviewRow;

// The framed card of one followed playlist: its creator, a row of its titles,
// "مشاهده همه" and the unfollow button.
class PlaylistHeaderCard : public QWidget {
    Q_OBJECT
public:
    PlaylistHeaderCard(const FollowedPlaylistSummary& summary, std::function<void(const MediaCard&)> onOpenTitle,
                       std::function<void()> onOpenPlaylist, std::function<void()> onUnfollow,
                       QWidget* parent = nullptr);

    const FollowedPlaylistSummary& summary() const { return summary_; }
    RemotePicture* avatar() const { return avatar_; }
    PlaylistPreviewRow* preview() const { return preview_; }
    StyledButton* openButton() const { return open_; }
    StyledButton* unfollowButton() const { return unfollow_; }

private:
    FollowedPlaylistSummary summary_;
    RemotePicture* avatar_ = nullptr;
    PlaylistPreviewRow* preview_ = nullptr;
    StyledButton* open_ = nullptr;
    StyledButton* unfollow_ = nullptr;
};

// The creator's picture: the avatar address when there is one, else the man's
// picture for "male" and the woman's for any other gender.
QString creatorAvatarSource(const QString& avatar, const QString& gender);

}  // namespace lists
