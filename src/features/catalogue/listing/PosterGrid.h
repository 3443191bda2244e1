#pragma once

#include "core/MediaCard.h"

#include <functional>
#include <QList>
#include <QWidget>

class MediaPosterCard;

namespace catalogue {

// The grid of one listing page: a poster card per item, gridColumnsOf columns,
// the page's centring inset at the sides, 20 px between rows, 15 between
// columns, cells 1.61875 times as high as wide. A tap calls onTap(item).
class PosterGrid : public QWidget {
    Q_OBJECT
public:
    PosterGrid(QList<MediaCard> items, std::function<void(const MediaCard&)> onTap, QWidget* parent = nullptr);
    const QList<MediaCard>& items() const { return items_; }
    QList<MediaPosterCard*> cards() const { return cards_; }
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
    QList<MediaCard> items_;
    QList<MediaPosterCard*> cards_;
    int lastColumns_ = -1;
};

}  // namespace catalogue
