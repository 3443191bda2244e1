/*
 * Connects the list of movie requests to the profile service: fetching it, paging it and adding to
 * it, with the loading, error and sending states kept by the base class. Loading starts in the
 * constructor, so whoever connects to changed afterwards must also read the present state once.
 */
#include "features/lists/requests/MyRequestsController.h"

#include "core/Log.h"
#include "features/account/profile/ProfileService.h"

namespace lists {

MyRequestsController::MyRequestsController(Dependencies deps, QObject* parent) : ProfileList(std::move(deps), parent) {
    loadMovieRequests();
}

QFuture<void> MyRequestsController::loadMovieRequests() {
    return loadList([](account::ProfileService& profile) { return profile.fetchMovieRequests(); },
                    QStringLiteral("Error fetching requests: "));
}

QFuture<void> MyRequestsController::retryMovieRequests() {
    // The loading state comes first, so the old failure is gone before the new fetch starts.
    showLoadingAgain();
    return loadMovieRequests();
}

QFuture<MyRequestsController::CreateOutcome> MyRequestsController::createMovieRequest(const QString& description,
                                                                                      const QString& title) {
    // Checked first, so a missing login gets its own outcome instead of a plain failure.
    if (!deps_.isLoggedIn()) return QtFuture::makeReadyFuture(CreateOutcome::notLoggedIn);
    if (submitting() || !deps_.profile) return QtFuture::makeReadyFuture(CreateOutcome::failed);
    return runSend<CreateOutcome>(
        deps_.profile->addMovieRequest(description, title),
        [this, description, title](const std::function<void(CreateOutcome)>& finish) {
            // Built from the user's own texts; the other fields keep their defaults.
            MovieRequest r;
            r.title = title;
            r.description = description;
            list_.prepend(r);
            finish(CreateOutcome::created);
        },
        [](const QString& error) {
            logLine(QStringLiteral("Error submitting request: ") + error);
            return CreateOutcome::failed;
        });
}

void MyRequestsController::goToListPage(int page) {
    list_.clampToPage(page);
    Q_EMIT changed();
}

}  // namespace lists
