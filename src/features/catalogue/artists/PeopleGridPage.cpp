/*
 * Draws the people list by building a whole new page widget on every refresh and handing it to
 * showContent. A refresh runs once from initScreen, then on the controller's changed(), through
 * ResponsiveScope and from rerender. The controller's state picks one body: spinner, failure view,
 * empty text or card grid. The cards are added by cards_ over several event-loop turns, so a
 * refresh stops the running build before it makes the next page.
 */
#include "features/catalogue/artists/PeopleGridPage.h"

#include "features/catalogue/artists/ArtistCard.h"
#include "features/catalogue/artists/ArtistController.h"
#include "features/catalogue/artists/ArtistsListController.h"
#include "features/catalogue/artists/OpenArtistPage.h"
#include "ui/components/LoadFailedView.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/PageTitle.h"
#include "ui/components/PaginationBar.h"
#include "ui/components/SortSheet.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/SlicedBuild.h"
#include "ui/foundation/Theme.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace catalogue {

using theme::whiteAt;

namespace {
// A card's picture casts a blurred shadow, drawn anew on the card's first
// paint: three new cards a turn keep each turn short, the top of the grid first.
constexpr int kCardsPerTurn = 3;
constexpr int kCardsAtOnce = 3;
constexpr int kColumnGap = 15;
constexpr int kRowGap = 20;
}  // namespace

PeopleGridPage::PeopleGridPage(PageDescriptor descriptor, QString role, QString title, QString emptyText,
                               ArtistsListController* controller, QWidget* parent)
    : CataloguePage(parent), descriptor_(std::move(descriptor)), role_(std::move(role)), title_(std::move(title)),
      emptyText_(std::move(emptyText)), controller_(controller), cards_(new SlicedBuild(this, kCardsPerTurn)) {
    // The role makes the name distinct for each list, for example "people-director".
    setObjectName(QStringLiteral("people-") + role_);
}

PeopleGridPage::~PeopleGridPage() = default;

// Searches the shown content, so while a build is still running it returns just the cards made so
// far, and an empty list before the first page is shown.
QList<ArtistCard*> PeopleGridPage::cards() const {
    return content() ? content()->findChildren<ArtistCard*>() : QList<ArtistCard*>();
}

void PeopleGridPage::initScreen() {
    // With this page as the context object, the connection ends when the page is destroyed and the
    // lambda cannot run on a dead page.
    connect(controller_, &ArtistsListController::changed, this, [this] { refresh(); });
    ResponsiveScope::listen(this, [this] { refresh(); });
    refresh();
}

void PeopleGridPage::refresh() {
    ArtistsListController* c = controller_;
    // The page the cards were being made into is replaced.
    cards_->stop();
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 140, 0, 100);
    col->setSpacing(0);
    col->addWidget(new PageTitle(title_, page));
    col->addSpacing(20);
    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(20, 0, 20, 0);
    controls->addWidget(sortDropdownFor(c, page, QStringLiteral("assets/icons/sort-arrow-down.svg")));
    controls->addStretch(1);
    col->addLayout(controls);
    // The order of the tests matters: loading hides an earlier error, and an error hides the empty
    // text, so "nothing found" appears only after a load that ended without error. The sort
    // control above is present in all four cases.
    if (c->loading()) {
        auto* spin = new PageLoadingIndicator(theme::accent(), page);
        spin->setMinimumHeight(240);
        col->addWidget(spin, 1);
    } else if (c->error()) {
        // The retry callback lives in a widget that may outlast the controller; the QPointer turns
        // null then and the tap does nothing.
        QPointer<ArtistsListController> ctl(c);
        col->addWidget(new LoadFailedView(
                           [ctl] {
                               if (ctl) ctl->loadArtists();
                           },
                           QStringLiteral("خطا در دریافت اطلاعات")),
                       1);
    } else if (c->items().isEmpty()) {
        col->addWidget(centredMessage(emptyText_, 15, theme::color(theme::kOnSurface)), 1);
    } else {
        const int pad = int(horizontalPaddingFor(this));
        const int columns = columnsForItemWidth(this, 3, 130, 15);
        // The gaps between columns come off before the division. An inner width of 420 with 3
        // columns gives (420 - 30) / 3 = 130, and the 0.7 width-to-height ratio then gives a
        // height of 185. The 15 here must stay equal to kColumnGap, or the cells no longer fit the
        // width.
        const double cellWidth = (innerContentWidthOf(this) - 15.0 * (columns - 1)) / columns;
        const QList<PersonRef> people = c->pageItems();
        const int cellHeight = int(cellWidth / 0.7);
        QWidget* grid = fixedCellGrid({}, columns, cellHeight, kColumnGap, kRowGap, page);
        // The rows still to come keep their room, so the page bar stays where it ends up.
        const int rows = int((people.size() + columns - 1) / columns);
        // 15 people in 3 columns make (15 + 2) / 3 = 5 rows; at 185 a cell that reserves 5 * 185 +
        // 4 * 20 = 1005. The list is not empty in this branch, so there is at least one gap fewer
        // than rows and never a negative one.
        grid->setMinimumHeight(rows * cellHeight + (rows - 1) * kRowGap);
        auto* holder = new QHBoxLayout;
        holder->setContentsMargins(pad, 20, pad, 20);
        holder->addWidget(grid);
        col->addLayout(holder);
        auto* cells = static_cast<QGridLayout*>(grid->layout());
        // The callback runs after this method has returned, so it holds its own copy of the people
        // and sizes. The grid and layout pointers stay usable because the next refresh stops the
        // build before the page is replaced.
        cards_->start(
            int(people.size()),
            [people, cells, grid, columns, cellHeight](int i) {
                auto* card = new ArtistCard(people[i], openArtistPage, grid);
                card->setFixedHeight(cellHeight);
                // Fills row by row: with 3 columns, card 7 lands in row 2, column 1, both counted
                // from 0.
                cells->addWidget(card, i / columns, i % columns);
            },
            {}, kCardsAtOnce);
        col->addWidget(paginationBarFor(c));
    }
    col->addStretch(1);
    showContent(page);
}

}  // namespace catalogue
