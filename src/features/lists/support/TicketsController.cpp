/*
 * Loads the user's tickets as soon as it is built, and sends new ones, on top of the shared list
 * logic of its base. A send is followed by a reload, and its future settles only after that.
 */
#include "features/lists/support/TicketsController.h"

#include "core/Log.h"
#include "core/WhenSettled.h"
#include "features/account/profile/ProfileService.h"

#include <algorithm>

namespace lists {

TicketsController::TicketsController(Dependencies deps, QObject* parent) : ProfileList(std::move(deps), parent) {
    loadTickets();
}

QFuture<void> TicketsController::loadTickets() {
    return loadList([](account::ProfileService& profile) { return profile.fetchTickets(); },
                    QStringLiteral("Error fetching tickets: "));
}

QFuture<void> TicketsController::retryTickets() {
    showLoadingAgain();
    return loadTickets();
}

QFuture<bool> TicketsController::createTicket(const QString& message, const QString& subject) {
    // Both early exits set the status, signal, and return a finished future, so callers handle
    // them like any other result and read status() for the cause.
    if (!deps_.isLoggedIn()) {
        status_ = TicketActionStatus::needsLogin;
        Q_EMIT changed();
        return QtFuture::makeReadyFuture(false);
    }
    if (!deps_.profile) {
        status_ = TicketActionStatus::error;
        Q_EMIT changed();
        return QtFuture::makeReadyFuture(false);
    }
    // The result is true even when the reload fails, because the ticket has already been posted;
    // reporting false would invite sending it twice.
    return runSend<bool>(
        deps_.profile->postTicket(message, subject),
        [this](const std::function<void(bool)>& finish) {
            // Sent either way; the list shows it once the reload is done.
            whenSettled(
                loadTickets(), this, [finish] { finish(true); }, [finish](const QString&) { finish(true); });
        },
        [this](const QString& error) {
            logLine(QStringLiteral("Error submitting ticket: ") + error);
            status_ = TicketActionStatus::error;
            return false;
        });
}

// Pages below 1 are raised to 1: page 0 and page -2 both give the first page.
QList<SupportTicket> TicketsController::ticketsOfPage(int page) const { return list_.itemsOfPage(std::max(1, page)); }

}  // namespace lists
