#pragma once

#include "ui/components/PageWindow.h"

#include <functional>
#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;

// The previous / next chevron of the page bars: white when enabled, white at alpha 0x3D when not.
class PageArrowButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Direction { previous, next };
    explicit PageArrowButton(Direction direction, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Direction direction_;
};

// One page-window entry: the number (current in bold accent red) or the untappable "...".
class PageNumberButton : public QAbstractButton {
    Q_OBJECT
public:
    PageNumberButton(PageWindowEntry entry, bool isCurrent, int horizontalPadding, QWidget* parent = nullptr);
    PageWindowEntry entry() const { return entry_; }
    bool isCurrent() const { return current_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PageWindowEntry entry_;
    bool current_;
    int padding_;
};

// What both page bars share: the page state, the two arrows and the box of page-window entries.
// Tapping an entry calls onPageSelected(page); the owner calls setPages after each choice.
class PageBarBase : public QWidget {
    Q_OBJECT
public:
    void setPages(int currentPage, int totalPages);
    int currentPage() const { return current_; }
    int totalPages() const { return total_; }

    PageArrowButton* previousButton() const { return previous_; }
    PageArrowButton* nextButton() const { return next_; }
    QList<PageNumberButton*> entryButtons() const;

protected:
    PageBarBase(int currentPage, int totalPages, std::function<void(int)> onPageSelected, int entrySpacing,
                QWidget* parent);
    // Enables the arrows for the current page and refills the entries box with `window`.
    void showWindow(const std::vector<PageWindowEntry>& window, int entryPadding);
    virtual void rebuild() = 0;

    int current_;
    int total_;
    std::function<void(int)> onPageSelected_;
    PageArrowButton* previous_;
    PageArrowButton* next_;
    QWidget* entriesBox_;
    QHBoxLayout* entriesLayout_;
};

// The page-number bar under paged lists, laid out left to right whatever the
// text direction: previous arrow, page-window entries, next arrow. It holds no
// page state of its own: the owner calls setPages after each choice.
class PaginationBar : public PageBarBase {
    Q_OBJECT
public:
    // scrolling: the strip takes the remaining width and scrolls when its entries
    // do not fit; fitted: the strip is exactly as wide as its entries (listings, top 250).
    enum class Strip { scrolling, fitted };

    PaginationBar(int currentPage, int totalPages, std::function<void(int)> onPageSelected,
                  std::function<void()> onPrevious, std::function<void()> onNext, Strip strip = Strip::scrolling,
                  QWidget* parent = nullptr);

private:
    void rebuild() override;

    std::function<void()> onPrevious_;
    std::function<void()> onNext_;
    Strip strip_;
    QScrollArea* scroll_ = nullptr;
};

// The compact bar of the user lists: no space above and below, a plain row, tighter
// spacing, its own page window; the arrows call onPageSelected(current -/+ 1).
class PaginationBarLite : public PageBarBase {
    Q_OBJECT
public:
    PaginationBarLite(int currentPage, int totalPages, std::function<void(int)> onPageSelected,
                      QWidget* parent = nullptr);

private:
    void rebuild() override;
};

// The bar under a list that a controller pages (page(), totalPages(), setPage(),
// previousPage(), nextPage()); it reaches the controller only while it lives.
template <class Pager>
PaginationBar* paginationBarFor(Pager* pager, PaginationBar::Strip strip = PaginationBar::Strip::scrolling) {
    QPointer<Pager> p(pager);
    return new PaginationBar(
        pager->page(), pager->totalPages(),
        [p](int n) {
            if (p) p->setPage(n);
        },
        [p] {
            if (p) p->previousPage();
        },
        [p] {
            if (p) p->nextPage();
        },
        strip);
}
