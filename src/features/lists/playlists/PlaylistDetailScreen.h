#pragma once

#include "core/MediaCard.h"
#include "features/lists/playlists/PlaylistDetailController.h"
#include "ui/components/CataloguePage.h"

#include <QList>

class StyledButton;

namespace lists {

class PlaylistPosterGrid;

// The page of one own playlist: add, delete and edit in its toolbar, then the
// titles it was opened with. A back request that asks first pops it with
// "refresh"; a successful delete pops it with "delete_playlist".
class PlaylistDetailScreen : public CataloguePage {
    Q_OBJECT
public:
    static inline const QString kRefreshResult = QStringLiteral("refresh");
    static inline const QString kDeletedResult = QStringLiteral("delete_playlist");

    PlaylistDetailScreen(qint64 playlistId, QString playlistName, QList<MediaCard> items,
                         PlaylistDetailController::Dependencies deps, QWidget* parent = nullptr);
    PageDescriptor pageDescriptor() const override;

    PlaylistDetailController* controller() const { return controller_; }
    PlaylistPosterGrid* grid() const { return grid_; }
    StyledButton* addButton() const { return add_; }
    StyledButton* deleteButton() const { return delete_; }
    StyledButton* editButton() const { return edit_; }
    // Opens the delete confirmation.
    void confirmDelete();

protected:
    void initScreen() override;
    void onRoutePushed() override;
    void rerender() override { refresh(); }

private:
    void refresh();
    void popWith(const QString& result);

    qint64 playlistId_;
    QString playlistName_;
    QList<MediaCard> initialItems_;
    PlaylistDetailController* controller_ = nullptr;
    PlaylistDetailController::Dependencies deps_;
    PlaylistPosterGrid* grid_ = nullptr;
    StyledButton* add_ = nullptr;
    StyledButton* delete_ = nullptr;
    StyledButton* edit_ = nullptr;
};

}  // namespace lists
