#pragma once

#include "core/MediaCard.h"

#include <functional>
#include <QList>
#include <QString>

class QWidget;

namespace catalogue {

// What the three listing pages show, read from their controllers.
struct ListingPageView {
    QString title;
    QString emptyText;
    int count = 0;  // every fetched item, not just this page
    bool error = false;
    QList<MediaCard> pageItems;
    int page = 1;
    int totalPages = 1;
    std::function<void()> onFilter;
    std::function<void()> onSort;
    // Every listing offers a retry: the error view has the wifi-off icon and "تلاش مجدد".
    std::function<void()> onRetry;
    std::function<void(int)> onPage;
    std::function<void()> onPrevious;
    std::function<void()> onNext;
};

// The page under the loading state, top to bottom: the 140 px band, the
// results header, the filter and sort row, the content (the error view, the
// empty text or the grid of this page), the page bar and 120 px of space.
// `sizing` is the screen the page goes into (its columns and insets).
QWidget* buildListingPage(const ListingPageView& view, QWidget* sizing);

}  // namespace catalogue
