#pragma once

#include <functional>
#include <QString>
#include <QWidget>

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
