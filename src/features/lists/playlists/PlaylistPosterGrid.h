#pragma once

#include "core/MediaCard.h"

#include <functional>
#include <QList>
#include <QWidget>

namespace lists {

class PosterCellGrid;

// The poster grid of a playlist's titles, columns from the responsive scope.
// Without onRemove a tap opens the card; with it every cell is covered by a
// dark overlay ("حذف از لیست") whose tap removes the card and the card itself
// opens nothing.
class PlaylistPosterGrid : public QWidget {
    Q_OBJECT
public:
    using CardAction = std::function<void(const MediaCard&)>;
    PlaylistPosterGrid(const QList<MediaCard>& items, CardAction onOpen, CardAction onRemove = {},
                       QWidget* parent = nullptr);

    PosterCellGrid* grid() const { return grid_; }
    bool removable() const { return removable_; }
    // The remove overlays, in the items' order (none without onRemove).
    QList<QWidget*> removeOverlays() const { return overlays_; }

private:
    PosterCellGrid* grid_;
    bool removable_;
    QList<QWidget*> overlays_;
};

// The cell of a grid: a poster card of `card` (an empty genre list shown as "نامشخص").
QWidget* playlistPosterCell(const MediaCard& card, std::function<void()> onTap, QWidget* parent = nullptr);

}  // namespace lists
