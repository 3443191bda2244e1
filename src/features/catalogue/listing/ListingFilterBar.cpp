/*
 * Gives the shared filter and sort row the side space of the listing pages and an object name for
 * lookups.
 */
#include "features/catalogue/listing/ListingFilterBar.h"

namespace catalogue {

ListingFilterBar::ListingFilterBar(std::function<void()> onFilter, std::function<void()> onSort, QWidget* parent)
    : FilterSortBar(std::move(onFilter), std::move(onSort), 20, parent) {
    setObjectName(QStringLiteral("listing-filter-bar"));
}

}  // namespace catalogue
