/*
 * Loads the user's comments through the profile service and hands them to a pager that holds the
 * list and the current page. The login check comes before the request, and a logged-out user ends
 * in the same error state as a failed request. Views redraw on changed() and read the state back
 * through the getters.
 */
#include "features/catalogue/mycomments/MyCommentsController.h"

#include "core/AccountStatusService.h"
#include "core/ClientPaging.h"
#include "core/Log.h"
#include "features/account/profile/ProfileService.h"

#include <QPointer>

namespace catalogue {

MyCommentsController::MyCommentsController(account::ProfileService* profile, AccountStatusService* account,
                                           QObject* parent)
    : QObject(parent), profile_(profile), account_(account) {
    // Must stay in the constructor's body, after profile_ and account_ are set, because the load
    // uses both.
    loadMyComments();
}

int MyCommentsController::totalPages() const { return list_.totalPages(); }
QList<MyCommentItem> MyCommentsController::pageItems() const { return list_.pageItems(); }

void MyCommentsController::loadMyComments() {
    // A retry after a failure shows the loading state again.
    if (error_) {
        error_ = false;
        loading_ = true;
        Q_EMIT changed();
    }
    // The answers can arrive after the controller is gone; the QPointer then reads null and fail
    // does nothing.
    QPointer<MyCommentsController> self(this);
    auto fail = [self] {
        if (!self) return;
        self->error_ = true;
        self->loading_ = false;
        Q_EMIT self->changed();
    };
    account_->isLoggedIn()
        .then(this,
              [self, fail](bool loggedIn) {
                  if (!self) return;
                  if (!loggedIn) return fail();
                  self->profile_->fetchMyComments()
                      .then(self,
                            [self](const QList<MyCommentItem>& items) {
                                // The items go in before loading_ drops and the signal fires, so a
                                // view that redraws on changed() finds the new list.
                                self->list_.setItems(items);
                                self->loading_ = false;
                                Q_EMIT self->changed();
                            })
                      .onFailed(self, [fail](const std::exception& e) {
                          logLine(QStringLiteral("Error fetching my comments: ") + QString::fromUtf8(e.what()));
                          fail();
                      });
              })
        .onFailed(this, [fail](const std::exception& e) {
            logLine(QStringLiteral("Error fetching my comments: ") + QString::fromUtf8(e.what()));
            fail();
        });
}

void MyCommentsController::setPage(int n) {
    // The pager does the limiting, so comparing the page before and after tells whether anything
    // moved; without a move no view is rebuilt.
    const int before = list_.page();
    list_.clampToPage(n);
    if (list_.page() == before) return;
    Q_EMIT changed();
}

}  // namespace catalogue
