#pragma once

#include "features/lists/watchlist/WatchlistController.h"
#include "ui/components/CataloguePage.h"

class FilterSortBar;

namespace lists {

class PosterCellGrid;

// The whole watchlist: the filter and sort row, then a captioned panel with
// the current page's posters (or the error or empty text), then the pages.
class WatchlistScreen : public CataloguePage {
    Q_OBJECT
public:
    // Builds its controller over `deps`.
    explicit WatchlistScreen(WatchlistController::Dependencies deps, QWidget* parent = nullptr);
    // Shows `controller`, which it takes over.
    explicit WatchlistScreen(WatchlistController* controller, QWidget* parent = nullptr);
    PageDescriptor pageDescriptor() const override { return pages::watchlist(); }

    WatchlistController* controller() const { return controller_; }
    FilterSortBar* filterBar() const { return bar_; }
    PosterCellGrid* grid() const { return grid_; }
    QString panelText() const;

protected:
    void initScreen() override;
    void rerender() override { refresh(); }

private:
    void refresh();
    WatchlistController* controller_;
    WatchlistController::Dependencies deps_;
    FilterSortBar* bar_ = nullptr;
    PosterCellGrid* grid_ = nullptr;
    QString panelText_;
};

}  // namespace lists
