#pragma once

#include <functional>
#include <optional>
#include <QStringList>
#include <QWidget>

// The five sort labels of the listings, in order.
QStringList defaultSortLabels();

// The content of the sort bottom sheet: the title "مرتب سازی بر اساس" and one
// tile per label; the tile whose label equals `current` exactly is marked.
// A tap closes the sheet holding it, then calls onSelect with the label (also
// when it is the current one).
class SortSheet : public QWidget {
    Q_OBJECT
public:
    SortSheet(QString current, std::function<void(const QString&)> onSelect, QStringList options,
              QWidget* parent = nullptr);

    const QStringList& options() const { return options_; }
    // The index of the marked tile, or -1 when `current` matches none.
    int selectedIndex() const { return options_.indexOf(current_); }
    QList<QWidget*> tiles() const { return tiles_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void select(const QString& label);

    QString current_;
    std::function<void(const QString&)> onSelect_;
    QStringList options_;
    QList<QWidget*> tiles_;
};

// Opens SortSheet as a bottom sheet through the navigation service's
// showAppSheet with a transparent sheet background; returns at once.
// Dismissing it without a choice reports nothing. No options: the five defaults.
void showSortSheet(const QString& current, std::function<void(const QString&)> onSelect,
                   std::optional<QStringList> options = std::nullopt);
// The same over the window of `anyWidget` (screens outside the navigators, tests).
void showSortSheetOver(QWidget* anyWidget, const QString& current, std::function<void(const QString&)> onSelect,
                       std::optional<QStringList> options = std::nullopt);
