#include "features/catalogue/mycomments/MyCommentsController.h"

#include "core/AccountStatusService.h"
#include "core/ClientPaging.h"
#include "core/Log.h"
#include "features/account/profile/ProfileService.h"

#include <QPointer>

MyCommentsController::MyCommentsController(ProfileService* profile, AccountStatusService* account, QObject* parent)
    : QObject(parent), profile_(profile), account_(account) {
    loadMyComments();
}

int MyCommentsController::totalPages() const { return pageCountFor(items_.size(), kPageSize); }
QList<MyCommentItem> MyCommentsController::pageItems() const { return pageSlice(items_, page_, kPageSize); }

void MyCommentsController::loadMyComments() {
    // A retry after a failure shows the loading state again.
    if (error_) {
        error_ = false;
        loading_ = true;
        Q_EMIT changed();
    }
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
                                self->items_ = items;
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
    const int clamped = std::clamp(n, 1, totalPages());
    if (clamped == page_) return;
    page_ = clamped;
    Q_EMIT changed();
}
