/*
 * Fills a ListingPageView from a controller's present state and wires its buttons back to that
 * controller. The values are a snapshot, so a later change shows only in a newly built view, while
 * the callbacks read the controller at the moment of the tap.
 */
#pragma once

#include "features/catalogue/filter/AdvancedFilterSheet.h"
#include "features/catalogue/listing/ListingPage.h"
#include "ui/components/SortSheet.h"

#include <QPointer>
#include <QString>

namespace catalogue {

class ServerListingController;

// The view of a listing a controller pages, filters and sorts (a server listing, the
// search results); every callback reaches the controller only while it lives.
template <class Listing>
ListingPageView listingPageViewOf(Listing* c, QString title, QString emptyText, bool showGenres) {
    // Listing must derive from QObject for QPointer, and c must not be null, as it is read right
    // below.
    QPointer<Listing> ctl(c);
    ListingPageView v;
    v.title = std::move(title);
    v.emptyText = std::move(emptyText);
    // The whole list, not the page: 45 titles shown 20 at a time give 45.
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
                // Checked again, because the controller may have gone while the sheet was open.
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

ListingPageView serverListingView(ServerListingController* c, QString title, QString emptyText, bool showGenres);

}  // namespace catalogue
