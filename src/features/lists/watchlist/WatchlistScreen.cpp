/*
 * Draws the watchlist page from its controller's state and sends the user's choices back to it.
 * There is no partial update: each changed() signal, layout change or rerender runs refresh, which
 * builds a new page widget and hands it to showContent. Sort, filter and page callbacks only call
 * the controller, and its signal then brings the new picture. The controller exists from
 * initScreen on, so refresh must not run before that.
 */
#include "features/lists/watchlist/WatchlistScreen.h"

#include "core/Session.h"
#include "features/catalogue/detail/OpenTitleDetail.h"
#include "features/catalogue/filter/ShowAdvancedFilterSheet.h"
#include "features/catalogue/listing/ListingPageSize.h"
#include "features/lists/common/PosterCellGrid.h"
#include "features/lists/playlists/PlaylistPosterGrid.h"
#include "features/lists/watchlist/WatchlistController.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/FilterSortBar.h"
#include "ui/components/LoadFailedView.h"
#include "ui/components/PaginationBar.h"
#include "ui/components/SessionExpiredView.h"
#include "ui/components/SortSheet.h"
#include "ui/components/TitledPanel.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Theme.h"

#include <QPointer>
#include <QVBoxLayout>

namespace lists {

namespace {
// The watchlist keeps the page size it first saw for the rest of the run.
int watchlistPageSize() {
    static catalogue::ListingPageSizeSlot slot;
    return slot.value();
}
}  // namespace

WatchlistScreen::WatchlistScreen(WatchlistController::Dependencies deps, QWidget* parent)
    : WatchlistScreen(static_cast<WatchlistController*>(nullptr), parent) {
    deps_ = std::move(deps);
}

WatchlistScreen::WatchlistScreen(WatchlistController* controller, QWidget* parent)
    : CataloguePage(parent), controller_(controller) {
    setObjectName(QStringLiteral("watchlist"));
}

QString WatchlistScreen::panelText() const { return panelText_; }

void WatchlistScreen::initScreen() {
    if (!controller_) {
        WatchlistController::Dependencies deps = deps_;
        // The page size passed in by the caller is replaced by the one shared by the watchlist
        // screens of this run.
        deps.pageSize = watchlistPageSize();
        controller_ = new WatchlistController(deps, this);
    }
    // A controller passed in from outside becomes a child here, so it is destroyed together with
    // the screen.
    controller_->setParent(this);
    connect(controller_, &WatchlistController::changed, this, [this] { refresh(); });
    ResponsiveScope::listen(this, [this] { refresh(); });
    // The controller began loading in its own constructor, before the connection above existed, so
    // its present state has to be drawn here.
    refresh();
}

void WatchlistScreen::refresh() {
    const WatchlistController& c = *controller_;
    // While a load runs, the loading page takes the place of everything, the filter row included.
    if (c.loading()) return showLoadingPage();
    // The callbacks hold a guarded pointer because a sheet can still be open when the screen and
    // its controller are gone. It is tested when the sheet is opened and again when a choice comes
    // back.
    QPointer<WatchlistController> ctl(controller_);
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    const int side = int(centeringPaddingFor(this));
    col->setContentsMargins(side, 130, side, 150);
    col->setSpacing(0);
    bar_ = new FilterSortBar(
        [ctl] {
            if (!ctl) return;
            catalogue::showAdvancedFilterSheet(ctl->genre(), ctl->minImdb(), [ctl](const QString& genre, int minImdb) {
                if (ctl) ctl->setWatchlistFilter(genre, minImdb);
            });
        },
        [ctl] {
            if (!ctl) return;
            showSortSheet(ctl->sortLabel(), [ctl](const QString& label) {
                if (ctl) ctl->setWatchlistSort(label);
            });
        },
        page);
    col->addWidget(bar_);
    col->addSpacing(25);

    QWidget* body;
    // Only the last branch below makes a grid, so the pointer to the earlier one is cleared first;
    // otherwise grid() would still report it beside an error or an empty list.
    grid_ = nullptr;
    panelText_.clear();
    // This case has to come before the general error, since the controller sets the same flag for
    // both and the second test would catch it.
    if (c.error() && !hasSessionToken()) {
        // Reached only with a session: a failure without one is an expired login.
        panelText_ = SessionExpiredView::kText;
        body = new SessionExpiredView;
    } else if (c.error()) {
        panelText_ = QStringLiteral("خطا در دریافت اطلاعات");
        body = new LoadFailedView(
            [ctl] {
                if (ctl) ctl->loadWatchlist();
            },
            panelText_, true);
    } else if (c.visibleItems().isEmpty()) {
        panelText_ = QStringLiteral("لیست تماشای شما خالی است یا موردی با این فیلتر یافت نشد.");
        body = centredMessage(panelText_, 14, theme::color(theme::kOnSurfaceMuted), 170);
    } else {
        // The cell maker keeps its own copy of the page's cards, and each click handler its own
        // card, so a reload that replaces the controller's lists does not affect them.
        const QList<MediaCard> cards = c.watchlistPageItems();
        grid_ = new PosterCellGrid(
            int(cards.size()),
            [cards](int i) {
                const MediaCard& card = cards[i];
                return playlistPosterCell(card, [card] { catalogue::openTitleDetailFromCard(card); });
            },
            gridColumnsOf(this), 20, 15);
        body = grid_;
    }
    BoxConstraints atLeast;
    atLeast.minimum = QSize(0, 200);
    col->addWidget(new TitledPanel(QStringLiteral("لیست تماشا"), QStringLiteral("assets/icons/bookmark.svg"), body,
                                   QMargins(16, 30, 16, 20), atLeast, page));
    col->addSpacing(30);
    // An error or an empty result leaves no page to choose, so the bar is left out.
    if (!c.error() && !c.visibleItems().isEmpty())
        col->addWidget(new PaginationBarLite(c.page(), c.watchlistPageCount(),
                                             [ctl](int n) {
                                                 if (ctl) ctl->goToFilteredListPage(n);
                                             }),
                       0, Qt::AlignHCenter);
    col->addStretch(1);
    showContent(page);
}

}  // namespace lists
