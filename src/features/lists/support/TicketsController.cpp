#include "features/lists/support/TicketsController.h"

#include "core/Log.h"
#include "core/Session.h"
#include "features/account/common/AsyncSteps.h"
#include "features/account/profile/ProfileService.h"

#include <memory>
#include <QPointer>
#include <QPromise>

TicketsController::TicketsController(Dependencies deps, QObject* parent) : QObject(parent), deps_(std::move(deps)) {
    if (!deps_.isLoggedIn) deps_.isLoggedIn = [] { return hasSessionToken(); };
    loadTickets();
}

QFuture<void> TicketsController::loadTickets() {
    auto finish = [this] {
        loading_ = false;
        Q_EMIT changed();
    };
    if (!deps_.isLoggedIn() || !deps_.profile) {
        loads_.drop();
        finish();
        return QtFuture::makeReadyFuture();
    }
    return loads_.run(
        this, deps_.profile->fetchTickets(),
        [this, finish](const QList<SupportTicket>& tickets) {
            tickets_ = tickets;
            failed_ = false;
            finish();
        },
        [this, finish](const QString& error) {
            logLine(QStringLiteral("Error fetching tickets: ") + error);
            failed_ = true;
            finish();
        });
}

QFuture<void> TicketsController::retryTickets() {
    loading_ = true;
    failed_ = false;
    Q_EMIT changed();
    return loadTickets();
}

QFuture<bool> TicketsController::createTicket(const QString& message, const QString& subject) {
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
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    submitting_ = true;
    Q_EMIT changed();
    QPointer<TicketsController> self(this);
    auto finish = [self, promise](bool ok) {
        if (self) {
            self->submitting_ = false;
            Q_EMIT self->changed();
        }
        promise->addResult(ok);
        promise->finish();
    };
    whenSettled(
        deps_.profile->postTicket(message, subject), this,
        [self, finish] {
            if (!self) return finish(true);
            whenSettled(
                self->loadTickets(), self.data(), [finish] { finish(true); },
                [finish](const QString&) { finish(true); });
        },
        [self, finish](const QString& error) {
            logLine(QStringLiteral("Error submitting ticket: ") + error);
            if (self) self->status_ = TicketActionStatus::error;
            finish(false);
        });
    return promise->future();
}

int TicketsController::pageCount() const { return qMax(1, int((tickets_.size() + kPageSize - 1) / kPageSize)); }

QList<SupportTicket> TicketsController::ticketsOfPage(int page) const {
    const int from = (qMax(1, page) - 1) * kPageSize;
    return tickets_.mid(from, kPageSize);
}
