#pragma once

#include <optional>
#include <QList>
#include <QWidget>

class QScrollArea;

// A horizontal rail of the home page: its items in a row that scrolls
// sideways, padded at both ends by the page side padding (or a fixed inset).
class HorizontalRail : public QWidget {
    Q_OBJECT
public:
    HorizontalRail(int height, int spacing, std::optional<int> fixedInset, QWidget* parent = nullptr);
    void addItem(QWidget* item);
    QList<QWidget*> items() const { return items_; }
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void updateInset();
    QScrollArea* scroll_;
    QWidget* strip_;
    std::optional<int> fixedInset_;
    QList<QWidget*> items_;
};
