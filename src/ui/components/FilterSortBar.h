#pragma once

#include <functional>
#include <QWidget>

class FilterSortButton;

// The two buttons of a listing, of equal width and 15 px apart, right to left
// of its own: "فیلتر پیشرفته" (calls onFilter) at the right, "مرتب سازی"
// (calls onSort) at the left.
class FilterSortBar : public QWidget {
    Q_OBJECT
public:
    FilterSortBar(std::function<void()> onFilter, std::function<void()> onSort, QWidget* parent = nullptr);
    FilterSortButton* filterButton() const { return filter_; }
    FilterSortButton* sortButton() const { return sort_; }

protected:
    // The side space around the buttons (ListingFilterBar: 20 px).
    FilterSortBar(std::function<void()> onFilter, std::function<void()> onSort, int sideSpace, QWidget* parent);

private:
    FilterSortButton* filter_;
    FilterSortButton* sort_;
};
