#pragma once

#include <QList>
#include <QWidget>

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

    const QList<QWidget*>& cells() const { return cells_; }
    int columns() const { return columns_; }
    QRect cellRect(int index, int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QWidget*> cells_;
    int columns_;
    int rowGap_;
    int columnGap_;
};

}  // namespace lists
