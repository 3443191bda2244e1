#pragma once

#include "features/catalogue/news/NewsApi.h"

#include <QFuture>
#include <QList>

namespace catalogue {

// The news controllers' way to the news endpoints: forwards each call to its NewsApi unchanged.
class NewsService {
public:
    explicit NewsService(NewsApi* api) : api_(api) {}
    NewsApi* api() const { return api_; }

    QFuture<QList<NewsItem>> fetchNewsList(const QString& category, const QString& sort) const;
    QFuture<NewsRateResult> sendNewsRate(qint64 id, const QString& type) const { return api_->sendNewsRate(id, type); }
    QFuture<void> sendNewsView(qint64 id) const { return api_->sendNewsView(id); }
    QFuture<QList<NewsComment>> fetchNewsComments(qint64 id) const { return api_->fetchNewsComments(id); }
    QFuture<bool> postNewsComment(qint64 newsId, bool spoiler, std::optional<qint64> parentId,
                                  const QString& text) const {
        return api_->postNewsComment(newsId, spoiler, parentId, text);
    }

private:
    NewsApi* api_;
};

}  // namespace catalogue
