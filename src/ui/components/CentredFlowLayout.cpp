#include "ui/components/CentredFlowLayout.h"

#include <algorithm>
#include <QWidget>

CentredFlowLayout::CentredFlowLayout(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent), hSpacing_(hSpacing), vSpacing_(vSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

CentredFlowLayout::~CentredFlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void CentredFlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
    hfwWidth_ = -1;
}
QLayoutItem* CentredFlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}
QLayoutItem* CentredFlowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    hfwWidth_ = -1;
    return items_.takeAt(index);
}

QSize CentredFlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int CentredFlowLayout::heightForWidth(int width) const {
    if (width == hfwWidth_) return hfwHeight_;
    const QMargins m = contentsMargins();
    hfwHeight_ = arrange(QRect(0, 0, width - m.left() - m.right(), 0), false) + m.top() + m.bottom();
    hfwWidth_ = width;
    return hfwHeight_;
}

void CentredFlowLayout::invalidate() {
    hfwWidth_ = -1;
    QLayout::invalidate();
}

void CentredFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect.marginsRemoved(contentsMargins()), true);
}

int CentredFlowLayout::arrange(const QRect& rect, bool apply) const {
    const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    int y = rect.y();
    int i = 0;
    while (i < items_.size()) {
        // Gather one row.
        int rowWidth = 0, rowHeight = 0, j = i;
        while (j < items_.size()) {
            const QSize s = items_[j]->sizeHint();
            const int next = rowWidth == 0 ? s.width() : rowWidth + hSpacing_ + s.width();
            if (next > rect.width() && j > i) break;
            rowWidth = next;
            rowHeight = std::max(rowHeight, s.height());
            ++j;
        }
        if (apply) {
            int x = rect.x() + (fromStart_ ? 0 : std::max(0, (rect.width() - rowWidth) / 2));
            // Items run in reading order: from the right in a right-to-left view.
            for (int k = i; k < j; ++k) {
                const QSize s = items_[k]->sizeHint();
                const int left = rtl ? rect.x() + rect.right() - (x - rect.x()) - s.width() + 1 - rect.x() : x;
                items_[k]->setGeometry(QRect(QPoint(left, y + (rowHeight - s.height()) / 2), s));
                x += s.width() + hSpacing_;
            }
        }
        y += rowHeight + vSpacing_;
        i = j;
    }
    return items_.isEmpty() ? 0 : y - vSpacing_ - rect.y();
}
