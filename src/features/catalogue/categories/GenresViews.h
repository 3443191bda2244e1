#pragma once

#include "features/catalogue/categories/CategoriesData.h"

#include <functional>
#include <QStringList>
#include <QWidget>

class QGridLayout;

// The three-part media type switch of the categories page.
class MediaTypeTabs : public QWidget {
    Q_OBJECT
public:
    MediaTypeTabs(QStringList labels, int selected, std::function<void(int)> onSelect, QWidget* parent = nullptr);
    void setSelected(int index);
    int selected() const { return selected_; }
    // The part of label i, in widget coordinates.
    QRectF partRect(int i) const;
    QSize sizeHint() const override { return {400, 45}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int partAt(const QPointF& pos) const;
    QStringList labels_;
    int selected_;
    std::function<void(int)> onSelect_;
    int pressed_ = -1;
};

// The strip of a type's popular items; a tap opens the item as a genre.
class PopularItemsSection : public QWidget {
    Q_OBJECT
public:
    PopularItemsSection(const QList<PopularItem>& items, std::function<void(const PopularItem&)> onTap,
                        QWidget* parent = nullptr);
    QList<QWidget*> cards() const { return cards_; }

private:
    QList<QWidget*> cards_;
};

// The grid of a type's genres; the highlighted one in accent red.
class GenreGrid : public QWidget {
    Q_OBJECT
public:
    GenreGrid(const QStringList& genres, int selected, std::function<void(int)> onTap, QWidget* parent = nullptr);
    void setSelected(int index);
    int columns() const { return columns_; }
    QList<QWidget*> cells() const { return cells_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void relayout();
    QStringList genres_;
    int selected_;
    std::function<void(int)> onTap_;
    QWidget* box_;
    QGridLayout* grid_;
    QList<QWidget*> cells_;
    int columns_ = 0;
};
