#pragma once

#include "core/MediaCard.h"

#include <functional>
#include <QList>
#include <QWidget>

class MediaPosterCard;
class SlicedBuild;

namespace catalogue {

// The grid of one listing page: a poster card per item, gridColumnsOf columns,
// the page's centring inset at the sides, 20 px between rows, 15 between
// columns, cells 1.61875 times as high as wide. A tap calls onTap(item).
// The cards are made a few rows per turn of the event loop, the first rows at
// once; the grid has its whole height from the start.
class PosterGrid : public QWidget {
    Q_OBJECT
public:
    PosterGrid(QList<MediaCard> items, std::function<void(const MediaCard&)> onTap, QWidget* parent = nullptr);
    const QList<MediaCard>& items() const { return items_; }
    // The cards made so far, in the items' order.
    QList<MediaPosterCard*> cards() const { return cards_; }
    // Whether every item has its card.
    bool complete() const { return cards_.size() == items_.size(); }
    int columns() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, heightForWidth(width() > 0 ? width() : 800)}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    int arrange(int width, bool apply) const;
    void addCard(int index);
    QList<MediaCard> items_;
    std::function<void(const MediaCard&)> onTap_;
    SlicedBuild* build_;
    QList<MediaPosterCard*> cards_;
    int lastColumns_ = -1;
};

}  // namespace catalogue
