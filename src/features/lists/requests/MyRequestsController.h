#pragma once

#include "core/MovieRequest.h"
#include "features/lists/common/ProfileListController.h"

#include <QFuture>
#include <QList>
#include <QObject>

namespace lists {

// The user's movie requests, paged by five on the client, and new requests,
// which join the front of the list without a new fetch.
class MyRequestsController : public ProfileList<MovieRequest> {
    Q_OBJECT
public:
    enum class CreateOutcome { created, notLoggedIn, failed };
    explicit MyRequestsController(Dependencies deps, QObject* parent = nullptr);

    const QList<MovieRequest>& requests() const { return items(); }
    int page() const { return list_.page(); }
    QList<MovieRequest> requestsOfPage() const { return list_.pageItems(); }

    QFuture<void> loadMovieRequests();
    // A load after a failure, showing the loading state again.
    QFuture<void> retryMovieRequests();
    QFuture<CreateOutcome> createMovieRequest(const QString& description, const QString& title);
    void goToListPage(int page);
};

}  // namespace lists
