/*
 * Lays out genres as tappable text cells in a rounded box and marks one as selected. A tap first
 * moves the highlight through setSelected and then reports the index to the caller. relayout
 * derives the column count from the device type and the cell height from the width; it runs at
 * construction and again on each resize and show. The cells are made once and are only moved
 * between grid places later.
 */
#include "features/catalogue/categories/GenreGrid.h"

#include "features/catalogue/categories/GenreTapTarget.h"
#include "ui/components/HorizontalRail.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace catalogue {

namespace {
// One genre's text, painted by hand so that it can be cut to the cell's width; the tooltip carries
// the full text.
class GenreCell : public GenreTapTarget {
public:
    GenreCell(QString text, std::function<void()> onTap, QWidget* parent)
        : GenreTapTarget(std::move(onTap), parent), text_(std::move(text)) {
        setMinimumHeight(30);
        setToolTip(plainToolTip(text_));
    }
    void setSelected(bool on) {
        selected_ = on;
        update();
    }
    bool isSelected() const { return selected_; }
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(uiFont(15, selected_ ? 700 : 400));
        p.setPen(selected_ ? theme::color(theme::kAccent) : theme::color(theme::kOnSurface));
        const QFontMetricsF fm(p.font());
        // Leaves 15 pixels free at the right edge, where the text starts; the same narrowed width
        // decides where the text is cut.
        const QRectF r(0, 0, width() - 15, height());
        // Absolute: a right-to-left cell would otherwise take AlignRight for its leading (left) side.
        p.drawText(r, Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter,
                   fm.elidedText(text_, Qt::ElideRight, r.width()));
    }

private:
    QString text_;
    bool selected_ = false;
};
}  // namespace

GenreGrid::GenreGrid(const QStringList& genres, int selected, std::function<void(int)> onTap, QWidget* parent)
    : QWidget(parent), genres_(genres), selected_(selected), onTap_(std::move(onTap)), box_(new QWidget(this)),
      grid_(new QGridLayout) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box_);
    box_->setObjectName(QStringLiteral("genreGridBox"));
    box_->setStyleSheet(theme::styleSheet(u"#genreGridBox { background: @surfaceRaised; border-radius: 20px; }"));
    box_->setLayout(grid_);
    grid_->setContentsMargins(10, 5, 10, 5);
    grid_->setHorizontalSpacing(10);
    grid_->setVerticalSpacing(5);
    for (int i = 0; i < genres_.size(); ++i) {
        auto* cell = new GenreCell(
            genres_.at(i),
            [this, i] {
                // The highlight moves before the callback runs, so nothing in the grid is touched
                // after it.
                setSelected(i);
                if (onTap_) {
                    // The callback may delete this grid, and onTap_ with it; the local copy keeps
                    // the running function alive.
                    auto f = onTap_;
                    f(i);
                }
            },
            box_);
        cell->setSelected(i == selected_);
        cells_.append(cell);
    }
    relayout();
}

// Repaints the cells but does not call onTap_. An index that matches no cell, such as -1, clears
// the highlight.
void GenreGrid::setSelected(int index) {
    selected_ = index;
    for (int i = 0; i < cells_.size(); ++i) static_cast<GenreCell*>(cells_.at(i))->setSelected(i == index);
}

void GenreGrid::relayout() {
    const DeviceType type = deviceTypeOf(this);
    const int columns = type == DeviceType::mobile ? 2 : type == DeviceType::tablet ? 3 : 4;
    const int pad = int(horizontalPaddingFor(this));
    layout()->setContentsMargins(pad, 0, pad, 0);
    // The 20 is the box's left and right margin of 10 each, and 10 is the gap between columns. A
    // width of 400 with a padding of 20 and 2 columns leaves 400 - 40 - 20 - 10 = 330. Before a
    // real width is known the sum can go below zero, hence the floor.
    const int inner = std::max(0, width() - 2 * pad - 20 - (columns - 1) * 10);
    // Cells are 3.5 times as wide as high, but at least 30 high: 330 over 2 columns gives 165 /
    // 3.5, so 47.
    const int cellHeight = std::max(30, int(inner / double(columns) / 3.5));
    bool regrouped = false;
    // columns_ starts at 0, so the first call always places the cells; later ones do so only when
    // the count changes.
    if (columns != columns_) {
        regrouped = true;
        columns_ = columns;
        // All cells leave the layout before any is added again, so none keeps its old place beside
        // the new one.
        for (QWidget* c : cells_) grid_->removeWidget(c);
        for (int i = 0; i < cells_.size(); ++i) grid_->addWidget(cells_.at(i), i / columns, i % columns);
        // Runs over 4 columns, the largest count used, so that columns left from a wider
        // arrangement lose their stretch and take no share of the width.
        for (int c = 0; c < 4; ++c) grid_->setColumnStretch(c, c < columns ? 1 : 0);
    }
    // Stays false when neither the grouping nor a height changes. That ends the cycle in which
    // updateGeometry leads to a resize and the resize to another relayout.
    bool changed = regrouped;
    for (QWidget* c : cells_) {
        changed = changed || c->height() != cellHeight || c->minimumHeight() != cellHeight;
        c->setFixedHeight(cellHeight);
    }
    // Tell the page: its layout was sized for the grid before these cells got their height.
    if (changed) {
        grid_->invalidate();
        box_->updateGeometry();
        updateGeometry();
    }
}

void GenreGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

// The constructor's pass may have used a provisional width, so the sizes are worked out again when
// the grid is shown.
void GenreGrid::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    relayout();
}

}  // namespace catalogue
