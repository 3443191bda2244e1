/*
 * Puts two buttons side by side in one row and passes each its tap callback, with the public
 * constructor delegating to the protected one so that both build the same row.
 */
#include "ui/components/FilterSortBar.h"

#include "ui/components/FilterSortButton.h"

#include <cmath>
#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int kFilterSortGap = 15;
}  // namespace

FilterSortBar::FilterSortBar(std::function<void()> onFilter, std::function<void()> onSort, QWidget* parent)
    : FilterSortBar(std::move(onFilter), std::move(onSort), 0, parent) {}

FilterSortBar::FilterSortBar(std::function<void()> onFilter, std::function<void()> onSort, int sideSpace,
                             QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("filter-sort-bar"));
    // Set on the bar, so the widget added first lands at the right, and the child buttons, which
    // inherit the direction, draw their icon on the right too.
    setLayoutDirection(Qt::RightToLeft);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sideSpace, 0, sideSpace, 0);
    row->setSpacing(kFilterSortGap);
    filter_ = new FilterSortButton(QStringLiteral("assets/icons/sort-arrow-up.svg"), QStringLiteral("فیلتر پیشرفته"),
                                   std::move(onFilter), this);
    sort_ = new FilterSortButton(QStringLiteral("assets/icons/sort-arrow-down.svg"), QStringLiteral("مرتب سازی"),
                                 std::move(onSort), this);
    row->addWidget(filter_, 1);
    row->addWidget(sort_, 1);
}
