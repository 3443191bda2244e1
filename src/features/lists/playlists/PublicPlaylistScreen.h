#pragma once

#include "features/lists/playlists/PublicPlaylistController.h"
#include "ui/components/CataloguePage.h"

class FilterSortBar;

namespace lists {

class PlaylistPosterGrid;

// All titles of one public playlist: the filter and sort row, the titles ten
// to a page in a captioned panel, then the pages.
class PublicPlaylistScreen : public CataloguePage {
    Q_OBJECT
public:
    PublicPlaylistScreen(qint64 playlistId, QString playlistName, PublicPlaylistController::Dependencies deps,
                         QWidget* parent = nullptr);
    PageDescriptor pageDescriptor() const override { return pages::publicPlaylist(playlistId_, playlistName_); }

    PublicPlaylistController* controller() const { return controller_; }
    FilterSortBar* filterBar() const { return bar_; }
    PlaylistPosterGrid* grid() const { return grid_; }

protected:
    void initScreen() override;
    void rerender() override { refresh(); }

private:
    void refresh();
    qint64 playlistId_;
    QString playlistName_;
    PublicPlaylistController* controller_ = nullptr;
    PublicPlaylistController::Dependencies deps_;
    FilterSortBar* bar_ = nullptr;
    PlaylistPosterGrid* grid_ = nullptr;
};

}  // namespace lists
