#pragma once

#include "features/catalogue/ranking/RankingModels.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace catalogue {

// The box office's cards one under another, each at its fixed place in a box as
// tall as the whole chart, made only as the page's view comes near them: a chart
// of thousands of rows costs the window the cards it has shown. The scroll bar
// spans the whole chart from the start; a row the keyboard moves to has its
// neighbours made at once, so Tab walks on past it.
class BoxOfficeRows : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardHeight = 160;
    static constexpr int kCardGap = 15;
    // A card is a dozen widgets, laid out and painted in the turn after it is made:
    // a few keep a turn short.
    static constexpr int kRowsPerTurn = 3;

    BoxOfficeRows(QList<BoxOfficeItem> items, QScrollArea* view, QWidget* parent = nullptr);

    int rowCount() const { return int(items_.size()); }
    int madeCount() const { return made_; }
    // The card of row `i`, nullptr while it is not made.
    QWidget* card(int i) const { return i >= 0 && i < rows_.size() ? rows_[i] : nullptr; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The rows the view shows or comes near, first and last.
    std::pair<int, int> wantedRows() const;
    void scheduleFill();
    void fill();
    void make(int i);

    QList<BoxOfficeItem> items_;
    QList<QWidget*> rows_;
    QPointer<QScrollArea> view_;
    int made_ = 0;
    bool fillQueued_ = false;
};

}  // namespace catalogue
