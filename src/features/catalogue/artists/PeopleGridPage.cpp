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
#include "ui/foundation/Theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace catalogue {

using theme::whiteAt;

PeopleGridPage::PeopleGridPage(PageDescriptor descriptor, QString role, QString title, QString emptyText,
                               ArtistsListController* controller, QWidget* parent)
    : CataloguePage(parent), descriptor_(std::move(descriptor)), role_(std::move(role)), title_(std::move(title)),
      emptyText_(std::move(emptyText)), controller_(controller) {
    setObjectName(QStringLiteral("people-") + role_);
}

PeopleGridPage::~PeopleGridPage() = default;

QList<ArtistCard*> PeopleGridPage::cards() const {
    return content() ? content()->findChildren<ArtistCard*>() : QList<ArtistCard*>();
}

void PeopleGridPage::initScreen() {
    connect(controller_, &ArtistsListController::changed, this, [this] { refresh(); });
    ResponsiveScope::listen(this, [this] { refresh(); });
    refresh();
}

void PeopleGridPage::refresh() {
    ArtistsListController* c = controller_;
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
    if (c->loading()) {
        auto* spin = new PageLoadingIndicator(theme::accent(), page);
        spin->setMinimumHeight(240);
        col->addWidget(spin, 1);
    } else if (c->error()) {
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
        const double cellWidth = (innerContentWidthOf(this) - 15.0 * (columns - 1)) / columns;
        QList<QWidget*> cards;
        for (const PersonRef& p : c->pageItems()) cards.append(new ArtistCard(p, openArtistPage));
        auto* holder = new QHBoxLayout;
        holder->setContentsMargins(pad, 20, pad, 20);
        holder->addWidget(fixedCellGrid(cards, columns, int(cellWidth / 0.7), 15, 20, page));
        col->addLayout(holder);
        col->addWidget(paginationBarFor(c));
    }
    col->addStretch(1);
    showContent(page);
}

}  // namespace catalogue
