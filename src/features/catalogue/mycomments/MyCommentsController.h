/*
 * Holds the load state of the user's comments and exposes one page of them at a time. The list and
 * page number live in a pager, while two flags tell loading, failed and ready apart.
 */
#pragma once

#include "core/ClientPaging.h"
#include "core/MyCommentItem.h"

#include <QList>
#include <QObject>
#include <QString>

class AccountStatusService;
namespace account {
class ProfileService;
}  // namespace account

namespace catalogue {

// The user's comments, five a page.
class MyCommentsController : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 5;
    // Starts the load at once.
    explicit MyCommentsController(account::ProfileService* profile, AccountStatusService* account,
                                  QObject* parent = nullptr);

    // The whole list, not the current page; the reference points into the pager.
    const QList<MyCommentItem>& items() const { return list_.items(); }
    bool loading() const { return loading_; }
    bool error() const { return error_; }
    int page() const { return list_.page(); }
    int totalPages() const;
    QList<MyCommentItem> pageItems() const;

    void loadMyComments();
    // Kept within 1..totalPages.
    void setPage(int n);

Q_SIGNALS:
    void changed();

private:
    // Neither service is owned; both are used without a null check and must outlive the
    // controller's loads.
    account::ProfileService* profile_;
    AccountStatusService* account_;
    ClientPager<MyCommentItem> list_{kPageSize};
    // Starts true because the constructor loads at once, so the first view shows loading without
    // waiting for a signal.
    bool loading_ = true;
    bool error_ = false;
};

}  // namespace catalogue
