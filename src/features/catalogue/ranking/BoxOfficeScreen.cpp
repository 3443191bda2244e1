#include "features/catalogue/ranking/BoxOfficeScreen.h"

#include "core/ClientPaging.h"
#include "features/catalogue/ranking/BoxOfficeCard.h"
#include "features/catalogue/ranking/BoxOfficeController.h"

#include "ui/components/LoadFailedView.h"
#include "ui/components/PageTitle.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/SlicedBuild.h"
#include "ui/foundation/Theme.h"

#include <QPointer>
#include <QVBoxLayout>

namespace catalogue {

using theme::whiteAt;

namespace {
// A card is a dozen widgets, laid out and painted in the turn after it is
// made: three keep a turn short, with the page's own build in the first.
constexpr int kCardsPerTurn = 3;
}  // namespace

BoxOfficeScreen::BoxOfficeScreen(BoxOfficeController* controller, QWidget* parent)
    : CataloguePage(parent), controller_(controller), cards_(new SlicedBuild(this, kCardsPerTurn)) {
    setObjectName(QStringLiteral("box-office"));
}

BoxOfficeScreen::~BoxOfficeScreen() = default;

void BoxOfficeScreen::initScreen() {
    connect(controller_, &BoxOfficeController::changed, this, [this] { refresh(); });
    ResponsiveScope::listen(this, [this] { refresh(); });
    refresh();
}

void BoxOfficeScreen::refresh() {
    BoxOfficeController* c = controller_;
    // The page the cards were being made into is replaced.
    cards_->stop();
    if (c->loading()) return showLoadingPage();
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 140, 0, 200);
    col->setSpacing(0);
    col->addWidget(new PageTitle(QStringLiteral("باکس آفیس (جهانی)"), page));
    col->addSpacing(25);
    if (c->error()) {
        QPointer<BoxOfficeController> ctl(c);
        col->addWidget(new LoadFailedView(
                           [ctl] {
                               if (ctl) ctl->loadBoxOffice();
                           },
                           QStringLiteral("خطا در دریافت اطلاعات باکس آفیس.")),
                       1);
    } else if (c->items().isEmpty()) {
        col->addWidget(centredMessage(QStringLiteral("خطا در دریافت اطلاعات باکس آفیس."), 15, whiteAt(0.54)), 1);
    } else {
        auto* list = new QVBoxLayout;
        const int pad = int(horizontalPaddingFor(this));
        list->setContentsMargins(pad, 0, pad, 0);
        list->setSpacing(15);
        col->addLayout(list);
        // A slice of cards per turn: a long chart shows at once and fills in.
        const QList<BoxOfficeItem> items = c->items().mid(0, kMostItemsShownWhole);
        cards_->start(
            int(items.size()), [items, list, page](int i) { list->addWidget(boxOfficeCard(items[i], page)); }, {},
            kCardsPerTurn);
    }
    col->addStretch(1);
    showContent(page);
}

}  // namespace catalogue
