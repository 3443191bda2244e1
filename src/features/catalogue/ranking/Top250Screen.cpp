/*
 * Draws the top-250 page from its controller's state. initScreen() connects the controller's
 * signal and the responsive listener to refresh(), which builds a whole new page each time: a
 * loading page, a failure view with a retry, an empty message, or the current page of cards with a
 * pagination bar. The screen keeps no rows itself, so a retry or a page change goes to the
 * controller and comes back through changed().
 */
#include "features/catalogue/ranking/Top250Screen.h"

#include "features/catalogue/ranking/Top250Controller.h"
#include "features/catalogue/ranking/Top250ItemCard.h"

#include "core/ClientPaging.h"
#include "features/catalogue/detail/OpenTitleDetail.h"
#include "ui/components/LoadFailedView.h"
#include "ui/components/PaginationBar.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Theme.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace catalogue {

using theme::whiteAt;

Top250Screen::Top250Screen(MediaType type, QString title, QString emptyText, Top250Controller* controller,
                           QWidget* parent)
    : CataloguePage(parent), type_(type), title_(std::move(title)), emptyText_(std::move(emptyText)),
      controller_(controller) {
    setObjectName(QStringLiteral("top250-") + mediaTypeWireName(type));
}

Top250Screen::~Top250Screen() = default;

PageDescriptor Top250Screen::pageDescriptor() const { return pages::ranked(mediaTypeWireName(type_), title_); }

QList<Top250ItemCard*> Top250Screen::cards() const {
    // Empty until there is content, and also when the content is a message or a failure view,
    // which holds no cards.
    return content() ? content()->findChildren<Top250ItemCard*>() : QList<Top250ItemCard*>();
}

void Top250Screen::initScreen() {
    connect(controller_, &Top250Controller::changed, this, [this] { refresh(); });
    ResponsiveScope::listen(this, [this] { refresh(); });
    // The controller began loading in its own constructor, before this screen could listen, so the
    // present state is drawn once by hand.
    refresh();
}

void Top250Screen::refresh() {
    Top250Controller* c = controller_;
    // Checked first: a reload clears the error flag but leaves the old items in place until the
    // answer comes.
    if (c->loading()) return showLoadingPage();
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 140, 0, 120);
    col->setSpacing(0);
    col->addWidget(top250Heading(title_, page));
    col->addSpacing(30);
    if (c->error()) {
        // The retry button keeps a guarded pointer, so a click after the controller is gone does
        // nothing.
        QPointer<Top250Controller> ctl(c);
        col->addWidget(new LoadFailedView(
                           [ctl] {
                               if (ctl) ctl->loadTop250();
                           },
                           QStringLiteral("خطا در دریافت اطلاعات")),
                       1);
    } else if (c->items().isEmpty()) {
        col->addWidget(centredMessage(emptyText_, 16, whiteAt(0.7)), 1);
    } else {
        QList<QWidget*> cells;
        // Only the current page's rows become widgets, ten at most. Each tap holds its own copy of
        // the item, because pageItems() returns a temporary list.
        for (const Top250Item& item : c->pageItems())
            cells.append(new Top250ItemCard(item, [item] { openTitleDetail(item.toContentRef()); }));
        auto* holder = new QHBoxLayout;
        if (isMobile(this)) {
            const int pad = int(horizontalPaddingFor(this));
            holder->setContentsMargins(pad, 0, pad, 0);
            // One column of cards at their own heights: a two-line title still leaves the text its three lines.
            auto* column = new QWidget(page);
            auto* rows = new QVBoxLayout(column);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(0);
            for (QWidget* cell : cells) rows->addWidget(cell);
            holder->addWidget(column);
        } else {
            const int side = int(centeringPaddingFor(this));
            holder->setContentsMargins(side, 0, side, 0);
            // Here each cell is 420 high whatever its text, which is why the card limits its title
            // and description to whole lines.
            holder->addWidget(fixedCellGrid(cells, columnsForItemWidth(this, 2, 340, 20, 4), 420, 20, 0, page));
        }
        col->addLayout(holder);
        col->addWidget(paginationBarFor(c, PaginationBar::Strip::fitted));
    }
    col->addStretch(1);
    // Handed over only when fully built.
    showContent(page);
}

}  // namespace catalogue
