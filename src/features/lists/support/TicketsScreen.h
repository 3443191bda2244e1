#pragma once

#include "ui/navigation/TrackedScreenState.h"

#include <memory>
#include <QList>

class AccountButton;
class PageArrowButton;
class PageNumberButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class SlicedBuild;

namespace lists {

class TicketTile;
class TicketsController;

// The most pages whose numbers the ticket pager shows all at once.
inline constexpr int kTicketsPagerAllNumbers = 9;

// The page bar of the ticket list, left to right whatever the text direction:
// back, every page number from 1 to the count (beyond kTicketsPagerAllNumbers
// pages the numbers around the current one, the first and the last, with "..."
// between), forward.
class TicketsPager : public QWidget {
    Q_OBJECT
public:
    TicketsPager(int page, int pageCount, std::function<void(int)> onPage, QWidget* parent = nullptr);
    PageArrowButton* backArrow() const { return back_; }
    PageArrowButton* forwardArrow() const { return forward_; }
    const QList<PageNumberButton*>& numbers() const { return numbers_; }

private:
    PageArrowButton* back_;
    PageArrowButton* forward_;
    QList<PageNumberButton*> numbers_;
};

// All tickets of the user, five to a page, and the way to a new ticket. A
// page's tiles are made one per turn of the event loop after the first.
class TicketsScreen : public TrackedScreenState {
    Q_OBJECT
public:
    explicit TicketsScreen(std::shared_ptr<TicketsController> controller, QWidget* parent = nullptr);
    ~TicketsScreen() override;

    PageDescriptor pageDescriptor() const override;

    TicketsController* controller() const { return controller_.get(); }
    int page() const { return page_; }
    void setPage(int page);
    QList<TicketTile*> tiles() const { return tiles_; }
    QLabel* emptyText() const { return empty_; }
    TicketsPager* pager() const { return pager_; }
    AccountButton* newTicketButton() const { return newTicket_; }

protected:
    void initScreen() override;

private:
    void refresh();

    std::shared_ptr<TicketsController> controller_;
    int page_ = 1;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QVBoxLayout* pagerBox_ = nullptr;
    QLabel* empty_ = nullptr;
    QWidget* failed_ = nullptr;
    QWidget* expired_ = nullptr;
    QList<TicketTile*> tiles_;
    TicketsPager* pager_ = nullptr;
    AccountButton* newTicket_ = nullptr;
    SlicedBuild* tilesBuild_ = nullptr;
};

}  // namespace lists
