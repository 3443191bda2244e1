#pragma once

#include "core/ClientPaging.h"
#include "core/LatestRequest.h"
#include "core/Log.h"
#include "core/WhenSettled.h"

#include <functional>
#include <memory>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QString>

namespace account {
class ProfileService;
}  // namespace account

namespace lists {

// What the lists of the user's own items on the profile service (movie
// requests, support tickets) share: a load under the session, its retry and
// a send in progress. Without a session or a service nothing is asked.
class ProfileListController : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 5;
    struct Dependencies {
        account::ProfileService* profile = nullptr;
        std::function<bool()> isLoggedIn;  // empty: the held session
    };

    bool loading() const { return loading_; }
    // The latest load failed: the list held is not the user's.
    bool error() const { return error_; }
    bool submitting() const { return submitting_; }

Q_SIGNALS:
    void changed();

protected:
    ProfileListController(Dependencies deps, QObject* parent);

    bool canAsk() const;
    void endLoading();
    // Shows the loading state again before a new load.
    void showLoadingAgain();
    void setSubmitting(bool on);

    // Raises submitting() until the send's outcome is known: `onSent` hands it
    // to its `finish` once the server took the send (perhaps after more
    // requests), `onFailed` answers it when the server did not.
    template <typename R>
    QFuture<R> runSend(QFuture<void> send, std::function<void(std::function<void(R)> finish)> onSent,
                       std::function<R(const QString& error)> onFailed) {
        auto promise = std::make_shared<QPromise<R>>();
        promise->start();
        setSubmitting(true);
        std::function<void(R)> finish = [this, promise](R outcome) {
            setSubmitting(false);
            promise->addResult(outcome);
            promise->finish();
        };
        whenSettled(
            std::move(send), this, [onSent, finish] { onSent(finish); },
            [onFailed, finish](const QString& error) { finish(onFailed(error)); });
        return promise->future();
    }

    Dependencies deps_;
    LatestRequest loads_;
    bool error_ = false;

private:
    bool loading_ = true;
    bool submitting_ = false;
};

// One such list of T, five a page on the client.
template <typename T>
class ProfileList : public ProfileListController {
public:
    const QList<T>& items() const { return list_.items(); }
    int totalPages() const { return list_.totalPages(); }

protected:
    using ProfileListController::ProfileListController;

    // Only the latest load applies: an older answer would bring back a list
    // the user has moved past. A failure is logged after `failureLog`.
    QFuture<void> loadList(const std::function<QFuture<QList<T>>(account::ProfileService&)>& fetch,
                           const QString& failureLog) {
        if (!canAsk()) {
            loads_.drop();
            endLoading();
            return QtFuture::makeReadyFuture();
        }
        return loads_.run(
            this, fetch(*deps_.profile),
            [this](const QList<T>& items) {
                list_.setItems(items);
                error_ = false;
                endLoading();
            },
            [this, failureLog](const QString& error) {
                logLine(failureLog + error);
                error_ = true;
                endLoading();
            });
    }

    ClientPager<T> list_{kPageSize};
};

}  // namespace lists
