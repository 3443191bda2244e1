/*
 * Holds the state and the widgets of the box-office and top-250 pages. Each controller keeps a
 * loaded list with its loading and error flags and has a changed() signal; each screen holds a
 * controller and draws through refresh(), which rerender() calls too. The top-250 controller also
 * holds a page number, and previousPage() and nextPage() both go through setPage(). Rows are built
 * from single items and know nothing of the controllers.
 */
#pragma once

#include "core/ContentRef.h"
#include "features/catalogue/ranking/RankingModels.h"
#include "ui/components/CataloguePage.h"

#include <functional>
#include <QObject>
#include <QWidget>

class MediaService;

// The box-office page's state: one load when created.
class BoxOfficeController : public QObject {
    Q_OBJECT
public:
    explicit BoxOfficeController(MediaService* media = nullptr, QObject* parent = nullptr);
    const QList<BoxOfficeItem>& items() const { return items_; }
    bool loading() const { return loading_; }
    bool error() const { return error_; }
    void loadBoxOffice();

Q_SIGNALS:
    void changed();

private:
    MediaService* media_;
    QList<BoxOfficeItem> items_;
    // Starts true, so whoever reads the state before a load has ended sees a page that is loading,
    // not an empty list.
    bool loading_ = true;
    bool error_ = false;
};

// The top-250 page's state: one load when created, ten rows a page.
class Top250Controller : public QObject {
    Q_OBJECT
public:
    // Ten rows a page turn a full list of 250 into 25 pages.
    static constexpr int kPageSize = 10;
    explicit Top250Controller(MediaType type, MediaService* media = nullptr, QObject* parent = nullptr);
    MediaType type() const { return type_; }
    int page() const { return page_; }
    const QList<Top250Item>& items() const { return items_; }
    bool loading() const { return loading_; }
    bool error() const { return error_; }
    int totalPages() const;
    QList<Top250Item> pageItems() const;
    void loadTop250();
    void setPage(int n);
    // No range check here: on page 1 this asks setPage for page 0, so the limits are setPage's to
    // keep.
    void previousPage() { setPage(page_ - 1); }
    void nextPage() { setPage(page_ + 1); }

Q_SIGNALS:
    void changed();

private:
    MediaType type_;
    MediaService* media_;
    // Counted from 1, not 0.
    int page_ = 1;
    QList<Top250Item> items_;
    bool loading_ = true;
    bool error_ = false;
};

// One box-office row (no taps).
QWidget* boxOfficeCard(const BoxOfficeItem& item, QWidget* parent = nullptr);

// One top-250 row; a tap runs onTap.
class Top250ItemCard : public QWidget {
    Q_OBJECT
public:
    Top250ItemCard(const Top250Item& item, std::function<void()> onTap, QWidget* parent = nullptr);
    const Top250Item& item() const { return item_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A copy of the item, so the card doesn't depend on the list it was made from.
    Top250Item item_;
    std::function<void()> onTap_;
};

// The heading pill of the top-250 page.
QWidget* top250Heading(const QString& title, QWidget* parent = nullptr);

class BoxOfficeScreen : public CataloguePage {
    Q_OBJECT
public:
    explicit BoxOfficeScreen(BoxOfficeController* controller = nullptr, QWidget* parent = nullptr);
    ~BoxOfficeScreen() override;
    PageDescriptor pageDescriptor() const override { return pages::boxOffice(); }
    BoxOfficeController* controller() const { return controller_; }

protected:
    // A redraw asked for through the base class takes the same path as the screen's own.
    void rerender() override { refresh(); }
    void initScreen() override;

private:
    void refresh();
    BoxOfficeController* controller_;
    bool own_;
};

class Top250Screen : public CataloguePage {
    Q_OBJECT
public:
    Top250Screen(MediaType type, QString title, QString emptyText, Top250Controller* controller = nullptr,
                 QWidget* parent = nullptr);
    ~Top250Screen() override;
    PageDescriptor pageDescriptor() const override;
    Top250Controller* controller() const { return controller_; }
    QList<Top250ItemCard*> cards() const;

protected:
    void rerender() override { refresh(); }
    void initScreen() override;

private:
    void refresh();
    MediaType type_;
    QString title_;
    QString emptyText_;
    Top250Controller* controller_;
    bool own_;
};
