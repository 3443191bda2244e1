/*
 * Turns the server's JSON list of the user's comments into items and drives the paged view of
 * them. A load first asks whether the user is logged in, then runs the supplied fetch, and ends
 * either with new items or in the error state; views learn of both through changed(). The full
 * list stays in memory and the page getters cut the current page out of it, so changing the page
 * sends no request.
 */
#include "features/catalogue/mycomments/MyComments.h"

#include "features/catalogue/common/ClientPaging.h"
#include "core/AccountStatusService.h"
#include "core/ApiException.h"
#include "core/AppServices.h"
#include "core/Log.h"
#include "core/TextUtils.h"

#include <QPointer>

using nlohmann::json;

// The match is exact and case-sensitive, so "Approved" or an empty status comes out as unknown.
MyCommentItem::State MyCommentItem::state() const {
    if (status == QLatin1String("pending")) return State::pending;
    if (status == QLatin1String("approved")) return State::approved;
    return State::unknown;
}

MyCommentItem MyCommentItem::fromJson(const json& o) {
    if (!o.is_object()) throwMalformed(QStringLiteral("comment is not an object"));
    MyCommentItem item;
    item.movieTitle = jsonText(jsonMember(o, "movieTitle"));
    item.image = jsonText(jsonMember(o, "image"));
    item.myComment = jsonText(jsonMember(o, "myComment"));
    item.status = jsonText(jsonMember(o, "status"));
    const json& data = jsonMember(o, "movieData");
    // Anything but an object leaves the default empty object in place, which keeps movieData an
    // object for its readers.
    if (data.is_object()) item.movieData = data;
    return item;
}

QList<MyCommentItem> parseMyComments(const json& list) {
    QList<MyCommentItem> out;
    // Null counts as no comments, while another value that is not a list throws. One element that
    // is not an object also throws and discards the whole list.
    if (list.is_null()) return out;
    if (!list.is_array()) throwMalformed(QStringLiteral("my comments data is not a list"));
    for (const json& item : list) out.append(MyCommentItem::fromJson(item));
    return out;
}

MyCommentsController::MyCommentsController(Fetch fetch, AccountStatusService* account, QObject* parent)
    : QObject(parent),
      fetch_(std::move(fetch)),
      account_(account ? account : &*AppServices::instance().accountStatusService) {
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
                  if (!loggedIn || !self->fetch_) return fail();
                  // This chain is not returned to the outer one, so its failures need the handler
                  // attached here. The outer handler sees a failed login check or an exception
                  // thrown while starting the fetch.
                  self->fetch_()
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
    // std::clamp needs an upper bound of at least 1 here. With 3 pages and page 3 showing,
    // setPage(9) gives 3 and returns without a signal.
    const int clamped = std::clamp(n, 1, totalPages());
    if (clamped == page_) return;
    page_ = clamped;
    Q_EMIT changed();
}
