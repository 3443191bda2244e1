#pragma once

#include <functional>
#include <QList>
#include <QWidget>

class SlicedBuild;

namespace lists {

// A grid of poster cells sized to its content (it sits in the page's scroll
// view and does not scroll itself): `columns` equal columns, each cell as high
// as its width times the poster ratio (1.61875), with the given gaps. Places
// its cells itself on every resize; its height follows its width.
class PosterCellGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr double kCellRatio = 1.61875;
    PosterCellGrid(const QList<QWidget*>& cells, int columns, int rowGap = 20, int columnGap = 15,
                   QWidget* parent = nullptr);
    // `count` cells made by `makeCell(i)` a few per turn of the event loop, the
    // first ones at once; the grid has its whole height from the start.
    PosterCellGrid(int count, std::function<QWidget*(int)> makeCell, int columns, int rowGap = 20, int columnGap = 15,
                   QWidget* parent = nullptr);

    // The cells made so far, in their order.
    const QList<QWidget*>& cells() const { return cells_; }
    bool complete() const { return cells_.size() == count_; }
    int columns() const { return columns_; }
    QRect cellRect(int index, int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void addCell(QWidget* cell);
    QList<QWidget*> cells_;
    qsizetype count_;
    int columns_;
    int rowGap_;
    int columnGap_;
};

}  // namespace lists
