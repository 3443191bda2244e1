#pragma once

#include "ui/components/FilterSortBar.h"

#include <functional>

namespace catalogue {

// The same row on the listing pages, with 20 px of space at both sides.
class ListingFilterBar : public FilterSortBar {
    Q_OBJECT
public:
    ListingFilterBar(std::function<void()> onFilter, std::function<void()> onSort, QWidget* parent = nullptr);
};

}  // namespace catalogue
