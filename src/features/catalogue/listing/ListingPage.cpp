/*
 * Builds the widget tree of a listing page from a ListingPageView. The view is a snapshot: the
 * page never asks the controller for data, and user actions go back through the view's callbacks.
 * A change of state therefore means building a new page.
 */
#include "features/catalogue/listing/ListingPage.h"

#include "features/catalogue/detail/OpenTitleDetail.h"
#include "features/catalogue/listing/ListingFilterBar.h"
#include "features/catalogue/listing/ListingResultsHeader.h"
#include "features/catalogue/listing/PosterGrid.h"
#include "ui/components/CataloguePage.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/PaginationBar.h"
#include "ui/foundation/Theme.h"

#include <cmath>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace catalogue {

namespace {
using theme::whiteAt;

// The error view with a retry: a grey wifi-off icon, the text and a red button.
QWidget* retryErrorView(std::function<void()> onRetry) {
    // Created without a parent; the page's layout takes it over when it is added.
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("listing-error"));
    box->setMinimumHeight(300);
    auto* col = new QVBoxLayout(box);
    // This stretch and its twin at the end share the spare height, which centres the content
    // vertically.
    col->addStretch(1);
    auto* icon = new TintedIcon(QStringLiteral("assets/icons/wifi_off.svg"), 50, theme::color(theme::kNeutral), box);
    col->addWidget(icon, 0, Qt::AlignHCenter);
    col->addSpacing(16);
    auto* text = plainLabel(QStringLiteral("ارتباط با سرور برقرار نشد"), 16, 400, theme::color(theme::kOnSurface), box);
    text->setAlignment(Qt::AlignCenter);
    col->addWidget(text);
    col->addSpacing(16);
    QPushButton* retry = filledButton(QStringLiteral("تلاش مجدد"), theme::color(theme::kAccent),
                                      theme::color(theme::kOnSurface), 42, box);
    retry->setObjectName(QStringLiteral("listing-retry"));
    retry->setMinimumWidth(140);
    // The callback is copied into the connection, because the view it came from is gone by the
    // time of a click. The check matters, as calling an empty std::function throws.
    QObject::connect(retry, &QPushButton::clicked, box, [onRetry] {
        if (onRetry) onRetry();
    });
    col->addWidget(retry, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return box;
}
}  // namespace

QWidget* buildListingPage(const ListingPageView& view, QWidget* sizing) {
    (void)sizing;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("listing-page"));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 140, 0, 120);
    // With the layout's own spacing at zero, the gaps are just those added by hand between the
    // rows.
    col->setSpacing(0);
    // A failed load has no count: "0 نتیجه" would report it as an empty result.
    col->addWidget(new ListingResultsHeader(view.title, view.error ? -1 : view.count, page));
    col->addSpacing(20);
    col->addWidget(new ListingFilterBar(view.onFilter, view.onSort, page));
    col->addSpacing(20);
    // The error is tested before the count: a failed load also leaves zero items and would
    // otherwise show the empty text.
    if (view.error) {
        col->addWidget(retryErrorView(view.onRetry), 1);
    } else if (view.count == 0) {
        col->addWidget(centredMessage(view.emptyText, 16, whiteAt(0.7), 300), 1);
    } else {
        // The grid gets the items of the current page only, while the count in the header covers
        // the whole list.
        col->addWidget(new PosterGrid(
            view.pageItems, [](const MediaCard& card) { openTitleDetailFromCard(card); }, page));
        col->addWidget(new PaginationBar(view.page, view.totalPages, view.onPage, view.onPrevious, view.onNext,
                                         PaginationBar::Strip::fitted, page));
    }
    // Takes the height left below a short grid, so the rows stay at the top instead of spreading
    // out.
    col->addStretch(1);
    return page;
}

}  // namespace catalogue
