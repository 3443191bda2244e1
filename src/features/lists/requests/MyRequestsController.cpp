#include "features/lists/requests/MyRequestsController.h"

#include "core/Log.h"
#include "core/Session.h"
#include "features/account/common/AsyncSteps.h"
#include "features/account/profile/ProfileService.h"

#include <memory>
#include <QPointer>
#include <QPromise>

MyRequestsController::MyRequestsController(Dependencies deps, QObject* parent)
    : QObject(parent), deps_(std::move(deps)) {
    if (!deps_.isLoggedIn) deps_.isLoggedIn = [] { return hasSessionToken(); };
    loadMovieRequests();
}

QFuture<void> MyRequestsController::loadMovieRequests() {
    auto finish = [this] {
        loading_ = false;
        Q_EMIT changed();
    };
    if (!deps_.isLoggedIn() || !deps_.profile) {
        loads_.drop();
        finish();
        return QtFuture::makeReadyFuture();
    }
    // Only the latest load applies: an older answer would bring back a list the user has moved past.
    return loads_.run(
        this, deps_.profile->fetchMovieRequests(),
        [this, finish](const QList<MovieRequest>& requests) {
            requests_ = requests;
            failed_ = false;
            finish();
        },
        [this, finish](const QString& error) {
            logLine(QStringLiteral("Error fetching requests: ") + error);
            failed_ = true;
            finish();
        });
}

QFuture<void> MyRequestsController::retryMovieRequests() {
    loading_ = true;
    failed_ = false;
    Q_EMIT changed();
    return loadMovieRequests();
}

QFuture<MyRequestsController::CreateOutcome> MyRequestsController::createMovieRequest(const QString& description,
                                                                                      const QString& title) {
    if (!deps_.isLoggedIn()) return QtFuture::makeReadyFuture(CreateOutcome::notLoggedIn);
    if (submitting_ || !deps_.profile) return QtFuture::makeReadyFuture(CreateOutcome::failed);
    auto promise = std::make_shared<QPromise<CreateOutcome>>();
    promise->start();
    submitting_ = true;
    Q_EMIT changed();
    QPointer<MyRequestsController> self(this);
    auto finish = [self, promise](CreateOutcome outcome) {
        if (self) {
            self->submitting_ = false;
            Q_EMIT self->changed();
        }
        promise->addResult(outcome);
        promise->finish();
    };
    whenSettled(
        deps_.profile->addMovieRequest(description, title), this,
        [self, finish, description, title] {
            if (self) {
                MovieRequest r;
                r.title = title;
                r.description = description;
                self->requests_.prepend(r);
            }
            finish(CreateOutcome::created);
        },
        [finish](const QString& error) {
            logLine(QStringLiteral("Error submitting request: ") + error);
            finish(CreateOutcome::failed);
        });
    return promise->future();
}

int MyRequestsController::pageCount() const { return qMax(1, int((requests_.size() + kPageSize - 1) / kPageSize)); }

QList<MovieRequest> MyRequestsController::requestsOfPage() const {
    return requests_.mid((page_ - 1) * kPageSize, kPageSize);
}

void MyRequestsController::goToListPage(int page) {
    page_ = qBound(1, page, pageCount());
    Q_EMIT changed();
}
