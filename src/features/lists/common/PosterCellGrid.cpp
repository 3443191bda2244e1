#include "features/lists/common/PosterCellGrid.h"

#include <cmath>
#include <QResizeEvent>
#include <QSizePolicy>

namespace lists {

PosterCellGrid::PosterCellGrid(const QList<QWidget*>& cells, int columns, int rowGap, int columnGap, QWidget* parent)
    : QWidget(parent), cells_(cells), columns_(std::max(1, columns)), rowGap_(rowGap), columnGap_(columnGap) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (QWidget* cell : cells_) cell->setParent(this);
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
    if (cells_.isEmpty()) return 0;
    const int rows = int((cells_.size() + columns_ - 1) / columns_);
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
