#pragma once

#include "core/LatestRequest.h"
#include "core/SupportTicket.h"

#include <functional>
#include <QFuture>
#include <QList>
#include <QObject>

class ProfileService;

// The user's tickets and the sending of new ones. One controller serves the
// profile tab's support card, the list of all tickets and the new-ticket form;
// the pages share it (std::shared_ptr), so a page opened from the card keeps
// working when the profile tab is built anew.
class TicketsController : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 5;
    struct Dependencies {
        ProfileService* profile = nullptr;
        std::function<bool()> isLoggedIn;  // empty: the held session
    };
    explicit TicketsController(Dependencies deps, QObject* parent = nullptr);

    const QList<SupportTicket>& tickets() const { return tickets_; }
    bool loading() const { return loading_; }
    // The latest load of the list failed: the list shown is not the user's.
    bool failed() const { return failed_; }
    bool submitting() const { return submitting_; }
    TicketActionStatus status() const { return status_; }

    QFuture<void> loadTickets();
    // A load after a failure, showing the loading state again.
    QFuture<void> retryTickets();
    // True when the ticket was sent (and the list reloaded).
    QFuture<bool> createTicket(const QString& message, const QString& subject);
    void resetTicketStatus() { status_ = TicketActionStatus::idle; }

    // Pages of five, counted from 1; at least one page.
    int pageCount() const;
    QList<SupportTicket> ticketsOfPage(int page) const;

Q_SIGNALS:
    void changed();

private:
    Dependencies deps_;
    QList<SupportTicket> tickets_;
    bool loading_ = true;
    bool failed_ = false;
    bool submitting_ = false;
    TicketActionStatus status_ = TicketActionStatus::idle;
    LatestRequest loads_;
};
