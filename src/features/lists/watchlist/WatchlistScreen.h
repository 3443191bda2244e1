#pragma once

#include "ui/components/CataloguePage.h"

class FilterSortBar;
class PosterCellGrid;
class WatchlistController;

// The whole watchlist: the filter and sort row, then a captioned panel with
// the current page's posters (or the error or empty text), then the pages.
class WatchlistScreen : public CataloguePage {
    Q_OBJECT
public:
    // Without a controller the page makes one over the app's repository.
    explicit WatchlistScreen(WatchlistController* controller = nullptr, QWidget* parent = nullptr);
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
    FilterSortBar* bar_ = nullptr;
    PosterCellGrid* grid_ = nullptr;
    QString panelText_;
};
