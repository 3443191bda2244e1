/*
 * Draws the box-office page from its controller's state. Every changed() and every responsive
 * change runs refresh(), which builds a new content widget from scratch: the loading page, a
 * failure with a retry, a plain message, or the rows. The controller is borrowed, so it must be
 * non-null and still alive at each refresh.
 */
#include "features/catalogue/ranking/BoxOfficeScreen.h"

#include "features/catalogue/ranking/BoxOfficeController.h"
#include "features/catalogue/ranking/BoxOfficeRows.h"
#include "ui/components/LoadFailedView.h"
#include "ui/components/PageTitle.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Theme.h"

#include <QPointer>
#include <QVBoxLayout>

namespace catalogue {

using theme::whiteAt;

BoxOfficeScreen::BoxOfficeScreen(BoxOfficeController* controller, QWidget* parent)
    : CataloguePage(parent), controller_(controller) {
    setObjectName(QStringLiteral("box-office"));
}

BoxOfficeScreen::~BoxOfficeScreen() = default;

void BoxOfficeScreen::initScreen() {
    connect(controller_, &BoxOfficeController::changed, this, [this] { refresh(); });
    ResponsiveScope::listen(this, [this] { refresh(); });
    // The controller began loading before this connection existed, so the first drawing cannot
    // wait for changed().
    refresh();
}

void BoxOfficeScreen::refresh() {
    BoxOfficeController* c = controller_;
    if (c->loading()) return showLoadingPage();
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 140, 0, 200);
    col->setSpacing(0);
    col->addWidget(new PageTitle(QStringLiteral("باکس آفیس (جهانی)"), page));
    col->addSpacing(25);
    if (c->error()) {
        // The retry holds a guarded pointer: pressed after the controller is gone, it does
        // nothing.
        QPointer<BoxOfficeController> ctl(c);
        col->addWidget(new LoadFailedView(
                           [ctl] {
                               if (ctl) ctl->loadBoxOffice();
                           },
                           QStringLiteral("خطا در دریافت اطلاعات باکس آفیس.")),
                       1);
    } else if (c->items().isEmpty()) {
        // An answer without rows reads like a failure but offers no retry.
        col->addWidget(centredMessage(QStringLiteral("خطا در دریافت اطلاعات باکس آفیس."), 15, whiteAt(0.54)), 1);
    } else {
        auto* list = new QVBoxLayout;
        // Worked out anew on each refresh, which is why responsive changes rebuild the page.
        const int pad = int(horizontalPaddingFor(this));
        list->setContentsMargins(pad, 0, pad, 0);
        // The cards are made as the view comes near them: a long chart shows at once.
        list->addWidget(new BoxOfficeRows(c->items(), scrollArea(), page));
        col->addLayout(list);
    }
    col->addStretch(1);
    showContent(page);
}

}  // namespace catalogue
