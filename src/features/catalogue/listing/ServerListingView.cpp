#include "features/catalogue/listing/ServerListingView.h"

#include "features/catalogue/filter/AdvancedFilterSheet.h"
#include "features/catalogue/listing/ServerListingController.h"
#include "ui/components/SortSheet.h"

#include <QPointer>

ListingPageView serverListingView(ServerListingController* c, QString title, QString emptyText, bool showGenres) {
    QPointer<ServerListingController> ctl(c);
    ListingPageView v;
    v.title = std::move(title);
    v.emptyText = std::move(emptyText);
    v.count = int(c->items().size());
    v.error = c->error();
    v.pageItems = c->pageItems();
    v.page = c->page();
    v.totalPages = c->totalPages();
    v.onFilter = [ctl, showGenres] {
        if (!ctl) return;
        showAdvancedFilterSheet(
            ctl->genre(), ctl->minImdb(),
            [ctl](const QString& genre, int minimum) {
                if (ctl) ctl->setFilter(genre, minimum);
            },
            showGenres);
    };
    v.onSort = [ctl] {
        if (!ctl) return;
        showSortSheet(ctl->sort(), [ctl](const QString& label) {
            if (ctl) ctl->setSort(label);
        });
    };
    v.onPage = [ctl](int n) {
        if (ctl) ctl->setPage(n);
    };
    v.onPrevious = [ctl] {
        if (ctl) ctl->previousPage();
    };
    v.onNext = [ctl] {
        if (ctl) ctl->nextPage();
    };
    return v;
}
