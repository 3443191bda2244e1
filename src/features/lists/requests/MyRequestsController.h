#pragma once

#include "core/LatestRequest.h"
#include "core/MovieRequest.h"

#include <functional>
#include <QFuture>
#include <QList>
#include <QObject>

class ProfileService;

// The user's movie requests, paged by five on the client, and new requests,
// which join the front of the list without a new fetch.
class MyRequestsController : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 5;
    enum class CreateOutcome { created, notLoggedIn, failed };
    struct Dependencies {
        ProfileService* profile = nullptr;
        std::function<bool()> isLoggedIn;  // empty: the held session
    };
    explicit MyRequestsController(Dependencies deps, QObject* parent = nullptr);

    const QList<MovieRequest>& requests() const { return requests_; }
    bool loading() const { return loading_; }
    // The latest load failed: the list held is not the user's.
    bool failed() const { return failed_; }
    bool submitting() const { return submitting_; }
    int page() const { return page_; }
    int pageCount() const;
    QList<MovieRequest> requestsOfPage() const;

    QFuture<void> loadMovieRequests();
    // A load after a failure, showing the loading state again.
    QFuture<void> retryMovieRequests();
    QFuture<CreateOutcome> createMovieRequest(const QString& description, const QString& title);
    void goToListPage(int page);

Q_SIGNALS:
    void changed();

private:
    Dependencies deps_;
    QList<MovieRequest> requests_;
    bool loading_ = true;
    bool failed_ = false;
    bool submitting_ = false;
    int page_ = 1;
    LatestRequest loads_;
};
