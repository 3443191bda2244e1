#pragma once

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <nlohmann/json.hpp>

class AccountStatusService;

// One of the user's own comments, with the commented title's data.
struct MyCommentItem {
    QString movieTitle;
    QString image;
    QString myComment;
    QString status;          // "pending": awaiting approval
    nlohmann::json movieData = nlohmann::json::object();  // always an object

    // Only "pending" waits; "approved" is approved; any other value is
    // neither and is shown as unknown rather than approved.
    enum class State { pending, approved, unknown };
    State state() const;
    static MyCommentItem fromJson(const nlohmann::json& object);  // ApiException unless an object
};
QList<MyCommentItem> parseMyComments(const nlohmann::json& list);

// The user's comments, five a page.
class MyCommentsController : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 5;
    using Fetch = std::function<QFuture<QList<MyCommentItem>>()>;
    // `fetch` empty: the profile service's request. Starts the load at once.
    explicit MyCommentsController(Fetch fetch = {}, AccountStatusService* account = nullptr, QObject* parent = nullptr);

    const QList<MyCommentItem>& items() const { return items_; }
    bool loading() const { return loading_; }
    bool error() const { return error_; }
    int page() const { return page_; }
    int totalPages() const;
    QList<MyCommentItem> pageItems() const;

    void loadMyComments();
    // Kept within 1..totalPages.
    void setPage(int n);

Q_SIGNALS:
    void changed();

private:
    Fetch fetch_;
    AccountStatusService* account_;
    QList<MyCommentItem> items_;
    bool loading_ = true;
    bool error_ = false;
    int page_ = 1;
};
