#pragma once

#include "features/catalogue/news/NewsApi.h"
#include "features/catalogue/news/NewsRatings.h"

#include <memory>
#include <QFuture>
#include <QList>

namespace catalogue {

// The news controllers' way to the news endpoints: forwards each call to its NewsApi unchanged,
// and keeps what the answers told of each item's rates for the pages opened later.
class NewsService {
public:
    explicit NewsService(NewsApi* api) : api_(api), ratings_(std::make_unique<NewsRatings>()) {}
    NewsApi* api() const { return api_; }
    NewsRatings* ratings() const { return ratings_.get(); }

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
    std::unique_ptr<NewsRatings> ratings_;
};

}  // namespace catalogue
