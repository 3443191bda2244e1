/*
 * Shows the controller's help items as a scrolling column of tiles that open and close. The
 * controller holds which items are open: a tile's callback asks it to toggle, and its changed()
 * signal runs refresh(), which sets the tiles from it. The tiles are made once, so a tile's index
 * must keep matching its item's.
 */
#include "features/lists/help/HelpContentPage.h"

#include "features/lists/help/HelpContentService.h"
#include "features/lists/help/HelpItemTile.h"
#include "ui/components/PageScaffold.h"
#include "ui/components/PageTitle.h"
#include "ui/navigation/ScrollController.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace lists {

HelpContentPage::HelpContentPage(HelpItemsController* controller, ScrollController* scrollController,
                                 const QString& title, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("help-content-page"));
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = makePageScrollArea(this);
    outer->addWidget(scroll_);
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 140, 0, 220);
    col->setSpacing(0);
    col->addWidget(new PageTitle(title, content));
    col->addSpacing(20);
    auto* items = new QVBoxLayout;
    items->setContentsMargins(20, 0, 20, 0);
    items->setSpacing(15);
    col->addLayout(items);
    col->addStretch(1);
    setSeeThroughContent(scroll_, content);
    scroll_->setWidgetResizable(true);
    if (scrollController) scrollController->attach(scroll_->verticalScrollBar());

    const QList<HelpItem>& list = controller_->items();
    for (int i = 0; i < list.size(); ++i) {
        // A QPointer turns null when the controller is destroyed, so a tile that outlives it does
        // nothing on a toggle.
        QPointer<HelpItemsController> c(controller_);
        auto* tile = new HelpItemTile(
            list[i], controller_->isHelpItemExpanded(i),
            [c, i] {
                if (c) c->toggleHelpItem(i);
            },
            content);
        items->addWidget(tile);
        tiles_.append(tile);
    }
    connect(controller_, &HelpItemsController::changed, this, &HelpContentPage::refresh);
}

// Sets every tile, not just the toggled one, because changed() does not say which item it was
// about.
void HelpContentPage::refresh() {
    for (int i = 0; i < tiles_.size(); ++i) tiles_[i]->setExpanded(controller_->isHelpItemExpanded(i));
}

}  // namespace lists
