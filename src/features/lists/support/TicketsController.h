#pragma once

#include "core/SupportTicket.h"
#include "features/lists/common/ProfileListController.h"

#include <QFuture>
#include <QList>
#include <QObject>

namespace lists {

// The user's tickets and the sending of new ones. One controller serves the
// profile tab's support card, the list of all tickets and the new-ticket form;
// the pages share it (std::shared_ptr), so a page opened from the card keeps
// working when the profile tab is built anew.
class TicketsController : public ProfileList<SupportTicket> {
    Q_OBJECT
public:
    explicit TicketsController(Dependencies deps, QObject* parent = nullptr);

    const QList<SupportTicket>& tickets() const { return items(); }
    TicketActionStatus status() const { return status_; }

    QFuture<void> loadTickets();
    // A load after a failure, showing the loading state again.
    QFuture<void> retryTickets();
    // True when the ticket was sent (and the list reloaded).
    QFuture<bool> createTicket(const QString& message, const QString& subject);
    void resetTicketStatus() { status_ = TicketActionStatus::idle; }

    // Pages of five, counted from 1 (a page below 1 is the first).
    QList<SupportTicket> ticketsOfPage(int page) const;

private:
    TicketActionStatus status_ = TicketActionStatus::idle;
};

}  // namespace lists
