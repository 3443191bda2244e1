#pragma once

#include "core/MediaCard.h"

#include <functional>
#include <QList>
#include <QString>
#include <QWidget>

class MediaPosterCard;

// The pill of the filter and sort rows: 42 high, radius 12, a dark fill with a
// faint border, the SVG icon (18 x 18, white), 8 px and the bold white label
// (13), centred; a tap anywhere runs onTap.
class FilterSortButton : public QWidget {
    Q_OBJECT
public:
    FilterSortButton(QString icon, QString label, std::function<void()> onTap, QWidget* parent = nullptr);
    const QString& icon() const { return icon_; }
    const QString& label() const { return label_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString icon_;
    QString label_;
    std::function<void()> onTap_;
    bool pressed_ = false;
};

QWidget* buildFilterSortButton(const QString& icon, const QString& label, std::function<void()> onTap,
                               QWidget* parent = nullptr);

// The two buttons of a listing, of equal width and 15 px apart, right to left
// of its own: "فیلتر پیشرفته" (calls onFilter) at the right, "مرتب سازی"
// (calls onSort) at the left.
class FilterSortBar : public QWidget {
    Q_OBJECT
public:
    FilterSortBar(std::function<void()> onFilter, std::function<void()> onSort, QWidget* parent = nullptr);
    FilterSortButton* filterButton() const { return filter_; }
    FilterSortButton* sortButton() const { return sort_; }

protected:
    // The side space around the buttons (ListingFilterBar: 20 px).
    FilterSortBar(std::function<void()> onFilter, std::function<void()> onSort, int sideSpace, QWidget* parent);

private:
    FilterSortButton* filter_;
    FilterSortButton* sort_;
};

// The same row on the listing pages, with 20 px of space at both sides.
class ListingFilterBar : public FilterSortBar {
    Q_OBJECT
public:
    ListingFilterBar(std::function<void()> onFilter, std::function<void()> onSort, QWidget* parent = nullptr);
};

// The header card of the listings: the title at the start (accent red, bold,
// 16) and the count with " نتیجه" at the end (none for a negative count: the
// list could not be loaded); 20 px from the page's sides.
class ListingResultsHeader : public QWidget {
    Q_OBJECT
public:
    ListingResultsHeader(const QString& title, int count, QWidget* parent = nullptr);
    QString title() const;
    QString countText() const;

private:
    class QLabel* title_;
    class QLabel* count_;
};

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
