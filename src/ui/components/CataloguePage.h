#pragma once

#include "ui/components/SortSheet.h"
#include "ui/navigation/TrackedScreenState.h"

#include <functional>
#include <QPointer>
#include <QWidget>

class QScrollArea;
class QGridLayout;

// A catalogue page: either the full-page loading indicator, or one scroll view
// (driven by the screen's tracked scroll controller) whose content is rebuilt
// in place; a rebuild keeps the scroll position.
class CataloguePage : public TrackedScreenState {
    Q_OBJECT
public:
    explicit CataloguePage(QWidget* parent = nullptr);
    QScrollArea* scrollArea() const { return scroll_; }
    bool showsLoading() const { return loading_ != nullptr; }
    QWidget* content() const { return content_; }

protected:
    // Draws the page again; called when the device type differs from the one it was drawn for.
    virtual void rerender() {}
    void resizeEvent(QResizeEvent* event) override;
    void showLoadingPage();
    // Takes ownership of `content` and shows it in the scroll view.
    void showContent(QWidget* content);

private:
    QScrollArea* scroll_ = nullptr;
    QWidget* loading_ = nullptr;
    QWidget* content_ = nullptr;
    int renderedFor_ = -1;
    bool rerenderQueued_ = false;
};

// A grid of fixed-height cells: `columns` wide, with the gaps given.
QWidget* fixedCellGrid(const QList<QWidget*>& cells, int columns, int cellHeight, int columnGap, int rowGap,
                       QWidget* parent = nullptr);

// A centred text filling a box of at least `minHeight`.
QWidget* centredMessage(const QString& text, double px, const QColor& colour, int minHeight = 240);

// A 40-high box with a down-arrow icon (`icon`, an SVG asset) and a label; a tap runs onTap.
QWidget* dropdownButton(const QString& label, std::function<void()> onTap, QWidget* parent = nullptr,
                        const QString& icon = QStringLiteral("assets/icons/arrow_down.svg"));

// The "مرتب سازی" box of a list whose controller sorts it (sort(), sortLabels(), setSort()):
// a tap opens the sort sheet at the current sort; it reaches the controller only while it lives.
template <class Sorted>
QWidget* sortDropdownFor(Sorted* sorted, QWidget* parent,
                         const QString& icon = QStringLiteral("assets/icons/arrow_down.svg")) {
    QPointer<Sorted> ctl(sorted);
    return dropdownButton(
        QStringLiteral("مرتب سازی"),
        [ctl] {
            if (!ctl) return;
            showSortSheet(
                ctl->sort(),
                [ctl](const QString& label) {
                    if (ctl) ctl->setSort(label);
                },
                ctl->sortLabels());
        },
        parent, icon);
}
