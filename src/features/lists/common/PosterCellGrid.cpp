#include "features/lists/common/PosterCellGrid.h"

#include "ui/foundation/SlicedBuild.h"

#include <cmath>
#include <QResizeEvent>
#include <QSizePolicy>

namespace lists {

namespace {
// A poster cell draws its face on its first paint, the dearest part of a turn:
// two new cells a turn keep each turn short, the top of the grid first.
constexpr int kCellsPerTurn = 2;
constexpr int kCellsAtOnce = 2;
}  // namespace

PosterCellGrid::PosterCellGrid(const QList<QWidget*>& cells, int columns, int rowGap, int columnGap, QWidget* parent)
    : QWidget(parent), cells_(cells), count_(cells.size()), columns_(std::max(1, columns)), rowGap_(rowGap),
      columnGap_(columnGap) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (QWidget* cell : cells_) cell->setParent(this);
}

PosterCellGrid::PosterCellGrid(int count, std::function<QWidget*(int)> makeCell, int columns, int rowGap, int columnGap,
                               QWidget* parent)
    : PosterCellGrid(QList<QWidget*>{}, columns, rowGap, columnGap, parent) {
    count_ = std::max(0, count);
    cells_.reserve(count_);
    auto* build = new SlicedBuild(this, kCellsPerTurn);
    build->start(
        int(count_), [this, makeCell = std::move(makeCell)](int i) { addCell(makeCell(i)); }, {}, kCellsAtOnce);
}

void PosterCellGrid::addCell(QWidget* cell) {
    cell->setParent(this);
    cells_.append(cell);
    // Made after the grid was laid out: placed in its cell now, shown with the grid.
    if (width() > 0) cell->setGeometry(cellRect(int(cells_.size() - 1), width()));
    if (isVisible()) cell->show();
}

QRect PosterCellGrid::cellRect(int index, int width) const {
    const double cellWidth = std::max(1.0, (width - double(columnGap_) * (columns_ - 1)) / columns_);
    const double cellHeight = std::round(cellWidth * kCellRatio);
    const int row = index / columns_;
    const int column = index % columns_;
    // Cells run in reading order: from the right in a right-to-left layout.
    const int visualColumn = layoutDirection() == Qt::RightToLeft ? columns_ - 1 - column : column;
    const double x = visualColumn * (cellWidth + columnGap_);
    const double y = row * (cellHeight + rowGap_);
    return QRect(int(std::round(x)), int(y), int(std::round(cellWidth)), int(cellHeight));
}

int PosterCellGrid::heightForWidth(int width) const {
    // Sized for every cell, made or not, so the page below does not move as cells come.
    if (count_ == 0) return 0;
    const int rows = int((count_ + columns_ - 1) / columns_);
    const double cellWidth = std::max(1.0, (width - double(columnGap_) * (columns_ - 1)) / columns_);
    return int(rows * std::round(cellWidth * kCellRatio) + (rows - 1) * rowGap_);
}

QSize PosterCellGrid::sizeHint() const {
    const int w = width() > 0 ? width() : 800;
    return {w, heightForWidth(w)};
}

QSize PosterCellGrid::minimumSizeHint() const { return {0, heightForWidth(width() > 0 ? width() : 800)}; }

void PosterCellGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (int i = 0; i < cells_.size(); ++i) cells_[i]->setGeometry(cellRect(i, width()));
    if (minimumHeight() != heightForWidth(width())) setMinimumHeight(heightForWidth(width()));
}

}  // namespace lists
