/*
 * Builds the card of a followed playlist in one pass: creator line, preview row, action buttons,
 * then the titled frame around them. The card keeps a copy of the summary, but its widgets are
 * filled in the constructor and are not updated afterwards, so new data needs a new card. Taps are
 * handed to the callbacks supplied by the owner; the card itself neither navigates nor sends
 * requests.
 */
#include "features/lists/playlists/PlaylistHeaderCard.h"

#include "features/lists/playlists/PlaylistPreviewRow.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/StyledButton.h"
#include "ui/components/TitledPanel.h"
#include "ui/foundation/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace lists {

// The comparison is exact and case-sensitive: "male" gives the man's picture, while "Male" or an
// empty gender gives the woman's.
QString creatorAvatarSource(const QString& avatar, const QString& gender) {
    if (!avatar.isEmpty()) return avatar;
    return gender == QLatin1String("male") ? QStringLiteral("assets/images/profileman.png")
                                           : QStringLiteral("assets/images/profilewoman.png");
}

PlaylistHeaderCard::PlaylistHeaderCard(const FollowedPlaylistSummary& summary,
                                       std::function<void(const MediaCard&)> onOpenTitle,
                                       std::function<void()> onOpenPlaylist, std::function<void()> onUnfollow,
                                       QWidget* parent)
    : QWidget(parent), summary_(summary) {
    setObjectName(QStringLiteral("playlist-header-card"));
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    auto* creator = new QHBoxLayout;
    creator->setSpacing(8);
    creator->addStretch(1);
    avatar_ = new RemotePicture(body);
    avatar_->setFixedSize(25, 25);
    avatar_->setCircle(true);
    avatar_->setFillColour(theme::color(theme::kAvatarFill));
    // An empty avatar forces the picture chosen by gender, which serves as the fallback. For a
    // creator without an avatar, the address set below is that same asset.
    const QString fallback = creatorAvatarSource(QString(), summary.creatorGender);
    avatar_->setFallbackAsset(fallback);
    avatar_->setAddress(creatorAvatarSource(summary.creatorAvatar, summary.creatorGender));
    creator->addWidget(avatar_);
    creator->addWidget(plainLabel(QStringLiteral("سازنده: ") + summary.creatorName, 13, 400,
                                  theme::color(theme::kOnSurface, 153), body));
    creator->addStretch(1);
    col->addLayout(creator);

    // The row measures its posters from its parent while being constructed, and body is not yet
    // part of the window. It is therefore created under the card's own parent and moved into body
    // on the next statement. std::nullopt sets no limit here, which leaves the row's own upper
    // bound in force.
    preview_ = new PlaylistPreviewRow(summary.itemsPreview, std::move(onOpenTitle), std::nullopt,
                                      QStringLiteral("هنوز فیلمی به این لیست اضافه نشده"), parent);
    preview_->setParent(body);
    col->addWidget(preview_);
    col->addSpacing(3);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    ButtonStyle openLook;
    openLook.fill = theme::color(theme::kOnSurface, 15);
    openLook.foreground = theme::color(theme::kAccent);
    openLook.radius = 10;
    open_ = new StyledButton(QStringLiteral("مشاهده همه"), openLook, body);
    open_->setObjectName(QStringLiteral("open-playlist"));
    open_->setFixedHeight(44);
    // The stretch gives this button the width left over by the fixed 44 pixel square beside it.
    actions->addWidget(open_, 1);
    ButtonStyle redLook = buttonStyles::primaryPill();
    redLook.radius = 10;
    unfollow_ = new StyledButton(QString(), redLook.withIcon(QStringLiteral("assets/icons/user-add.svg")), body);
    unfollow_->setObjectName(QStringLiteral("unfollow-playlist"));
    unfollow_->setFixedSize(44, 44);
    actions->addWidget(unfollow_);
    col->addLayout(actions);
    // Both buttons check their callback first, so a card may be built with either one empty.
    connect(open_, &QAbstractButton::clicked, this, [onOpenPlaylist] {
        if (onOpenPlaylist) onOpenPlaylist();
    });
    connect(unfollow_, &QAbstractButton::clicked, this, [onUnfollow] {
        if (onUnfollow) onUnfollow();
    });

    auto* panel = new TitledPanel(summary.playlistName, QStringLiteral("assets/icons/followinglist.svg"), body,
                                  QMargins(16, 30, 16, 16), {}, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
}

}  // namespace lists
