/*
 * Shows one playlist as a page that is built anew from the controller's state at each refresh.
 * initScreen creates the controller and routes both its changed signal and layout changes into
 * refresh, which reads the state, puts together the filter row, the grid or an empty message and
 * the page bar, and passes the result to showContent. Input runs the other way: the callbacks of
 * the row and the bar only call the controller and never touch the widgets.
 */
#include "features/lists/playlists/PublicPlaylistScreen.h"

#include "features/catalogue/detail/OpenTitleDetail.h"
#include "features/catalogue/filter/ShowAdvancedFilterSheet.h"
#include "features/lists/playlists/PlaylistPosterGrid.h"
#include "features/lists/playlists/PublicPlaylistController.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/FilterSortBar.h"
#include "ui/components/PaginationBar.h"
#include "ui/components/SortSheet.h"
#include "ui/components/TitledPanel.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Theme.h"

#include <QPointer>
#include <QVBoxLayout>

namespace lists {

PublicPlaylistScreen::PublicPlaylistScreen(qint64 playlistId, QString playlistName,
                                           PublicPlaylistController::Dependencies deps, QWidget* parent)
    : CataloguePage(parent), playlistId_(playlistId), playlistName_(std::move(playlistName)), deps_(std::move(deps)) {
    setObjectName(QStringLiteral("public-playlist"));
}

void PublicPlaylistScreen::initScreen() {
    controller_ = new PublicPlaylistController(playlistId_, deps_, this);
    connect(controller_, &PublicPlaylistController::changed, this, [this] { refresh(); });
    ResponsiveScope::listen(this, [this] { refresh(); });
    refresh();
}

void PublicPlaylistScreen::refresh() {
    // rerender() leads here too, and until initScreen has run there is no controller to read.
    if (!controller_) return;
    const PublicPlaylistController& c = *controller_;
    if (c.loading()) return showLoadingPage();
    // The callbacks below can be called after this screen is gone, so they hold a QPointer, which
    // turns null when the controller, a child of the screen, is destroyed.
    QPointer<PublicPlaylistController> ctl(controller_);
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    const int side = int(centeringPaddingFor(this));
    col->setContentsMargins(side, 130, side, 150);
    col->setSpacing(0);
    bar_ = new FilterSortBar(
        [ctl] {
            if (!ctl) return;
            catalogue::showAdvancedFilterSheet(ctl->genre(), ctl->minImdb(), [ctl](const QString& genre, int minImdb) {
                // Checked a second time because the sheet answers later than the tap that opened
                // it.
                if (ctl) ctl->setPlaylistFilter(genre, minImdb);
            });
        },
        [ctl] {
            if (!ctl) return;
            showSortSheet(ctl->sortLabel(), [ctl](const QString& label) {
                if (ctl) ctl->setPlaylistSort(label);
            });
        },
        page);
    col->addWidget(bar_);
    col->addSpacing(25);
    QWidget* body;
    // Cleared on each rebuild, so grid() gives null while the empty message is shown and not the
    // grid of an earlier build.
    grid_ = nullptr;
    if (c.visibleItems().isEmpty()) {
        body = centredMessage(QStringLiteral("این لیست پخش خالی است یا موردی با این فیلتر یافت نشد."), 14,
                              theme::color(theme::kOnSurfaceMuted), 250);
    } else {
        grid_ = new PlaylistPosterGrid(
            c.visiblePageItems(), [](const MediaCard& card) { catalogue::openTitleDetailFromCard(card); }, {}, this);
        body = grid_;
    }
    BoxConstraints atLeast;
    // At least 300 high with no minimum width, so a short list still gets a panel of some height.
    atLeast.minimum = QSize(0, 300);
    col->addWidget(new TitledPanel(playlistName_, QStringLiteral("assets/icons/followinglist.svg"), body,
                                   QMargins(16, 30, 16, 20), atLeast, page));
    col->addSpacing(30);
    // The same test as for the body, so an empty result has neither a grid nor a page bar.
    if (!c.visibleItems().isEmpty())
        col->addWidget(new PaginationBarLite(c.page(), c.tenItemPageCount(),
                                             [ctl](int n) {
                                                 if (ctl) ctl->goToFilteredListPage(n);
                                             }),
                       0, Qt::AlignHCenter);
    // Takes up the spare height, which keeps the content at the top.
    col->addStretch(1);
    showContent(page);
}

}  // namespace lists
