#pragma once

#include "features/catalogue/news/NewsItem.h"

#include <QFuture>
#include <QObject>
#include <QString>

class AccountStatusService;

namespace catalogue {

class MediaService;
class NewsService;
class TitleCommentsController;

enum class NewsActionStatus { idle, needsLogin, error };
// "NewsActionStatus." followed by the value's name.
QString newsActionStatusName(NewsActionStatus status);

// One news item's page: its counts, the like and dislike, the view record
// and its comments (held by a comments controller over the news requests).
class NewsDetailController : public QObject {
    Q_OBJECT
public:
    // Records the view and starts loading the comments at once.
    NewsDetailController(NewsItem news, NewsService* service, MediaService* media, AccountStatusService* account,
                         QObject* parent = nullptr);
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
    // Applies an accepted answer and tells the service's ratings of it.
    void acceptRate(const QString& type, const QString& action);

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

}  // namespace catalogue
