#pragma once

#include "ui/components/AccountViews.h"

#include <memory>

class AccountButton;
class QVBoxLayout;

namespace lists {

class TicketTile;
class TicketsController;

// The support panel of the profile tab: the newest ticket (or a note that there
// is none) and the buttons to write a ticket and to see them all. It owns the
// tickets controller together with the pages it opens, so those pages keep
// working when the profile tab is built anew.
class ProfileSupportCard : public CaptionCard {
    Q_OBJECT
public:
    // Without a controller the card makes one over the app's services.
    explicit ProfileSupportCard(std::shared_ptr<TicketsController> controller, QWidget* parent = nullptr);
    ~ProfileSupportCard() override;

    TicketsController* controller() const { return controller_.get(); }
    QWidget* loadingIndicator() const { return loading_; }
    TicketTile* ticketTile() const { return tile_; }
    QWidget* emptyText() const { return empty_; }
    AccountButton* newTicketButton() const { return newTicket_; }
    AccountButton* allTicketsButton() const { return all_; }

private:
    void refresh();

    std::shared_ptr<TicketsController> controller_;
    QVBoxLayout* top_ = nullptr;
    QWidget* loading_ = nullptr;
    QWidget* empty_ = nullptr;
    QWidget* failed_ = nullptr;
    TicketTile* tile_ = nullptr;
    AccountButton* newTicket_ = nullptr;
    AccountButton* all_ = nullptr;
};

// The card as the profile tab's support slot holds it: inside the page's side margins.
QWidget* makeProfileSupportSlot(std::shared_ptr<TicketsController> controller, QWidget* parent);

}  // namespace lists
