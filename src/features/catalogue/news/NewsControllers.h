#pragma once

#include "core/LatestRequest.h"
#include "features/catalogue/news/NewsApi.h"
#include "features/catalogue/news/NewsItem.h"

#include <QList>
#include <QObject>
#include <QStringList>

class AccountStatusService;
class NewsService;
class TitleCommentsController;

enum class NewsActionStatus { idle, needsLogin, error };
// "NewsActionStatus." followed by the value's name.
QString newsActionStatusName(NewsActionStatus status);

// The news list: category, sort and ten items a page over a list fetched whole.
class NewsListController : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 10;
    // Starts the first load at once.
    explicit NewsListController(NewsService* news = nullptr, QObject* parent = nullptr);

    const QStringList& sortLabels() const { return sortLabels_; }
    const QString& category() const { return category_; }
    const QString& sort() const { return sort_; }
    int page() const { return page_; }
    const QList<NewsItem>& items() const { return items_; }
    bool loading() const { return loading_; }
    bool error() const { return error_; }
    int totalPages() const;
    QList<NewsItem> pageItems() const;

    // The wire names of a category label and a sort label.
    static QString categoryWireName(const QString& label);
    static QString sortWireName(const QString& label);

    void loadNewsList();
    void setCategory(const QString& label);
    void setSort(const QString& label);
    void setPage(int n);
    void previousPage() { setPage(page_ - 1); }
    void nextPage() { setPage(page_ + 1); }

Q_SIGNALS:
    void changed();

private:
    NewsService* news_;
    QStringList sortLabels_;
    QString category_ = QStringLiteral("انیمه");
    QString sort_ = QStringLiteral("پیشفرض");
    int page_ = 1;
    QList<NewsItem> items_;
    bool loading_ = true;
    bool error_ = false;
    LatestRequest loads_;
};

// One news item's page: its counts, the like and dislike, the view record
// and its comments (held by a comments controller over the news requests).
class NewsDetailController : public QObject {
    Q_OBJECT
public:
    // Records the view and starts loading the comments at once.
    explicit NewsDetailController(NewsItem news, NewsService* service = nullptr,
                                  AccountStatusService* account = nullptr, QObject* parent = nullptr);
    ~NewsDetailController() override;

    const NewsItem& news() const { return news_; }
    qint64 likes() const { return likes_; }
    qint64 dislikes() const { return dislikes_; }
    const QString& views() const { return news_.views; }
    const QString& commentsCount() const { return news_.commentsCount; }
    bool liked() const { return liked_; }
    bool disliked() const { return disliked_; }
    bool busy() const { return busy_; }
    NewsActionStatus status() const { return status_; }
    void resetNewsActionStatus() { status_ = NewsActionStatus::idle; }

    // The comments and their flows (submitNewsComment, sendCommentReaction).
    TitleCommentsController* comments() const { return comments_; }

    // Answers the status this tap produced (needsLogin without a session).
    QFuture<NewsActionStatus> rateNews(const QString& type);
    void applyNewsRateAction(const QString& type, const QString& action);
    void recordNewsView();

Q_SIGNALS:
    void changed();

private:
    NewsItem news_;
    NewsService* service_;
    AccountStatusService* account_;
    qint64 likes_;
    qint64 dislikes_;
    bool liked_;
    bool disliked_;
    bool busy_ = false;
    NewsActionStatus status_ = NewsActionStatus::idle;
    TitleCommentsController* comments_ = nullptr;
};

namespace newstexts {
inline const QString kRateNeedsLogin = QStringLiteral("برای ثبت نظر درباره این خبر ابتدا وارد حساب کاربری خود شوید.");
}
