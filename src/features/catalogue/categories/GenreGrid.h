/*
 * Declares a genre grid that owns its highlight and reports taps by index into the given list.
 * Columns follow the device type, not the caller.
 */
#pragma once

#include <functional>
#include <QStringList>
#include <QWidget>

class QGridLayout;

namespace catalogue {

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
    // May be empty; a tap then only moves the highlight.
    std::function<void(int)> onTap_;
    QWidget* box_;
    QGridLayout* grid_;
    QList<QWidget*> cells_;
    // 0 means the cells have not been placed yet.
    int columns_ = 0;
};

}  // namespace catalogue
