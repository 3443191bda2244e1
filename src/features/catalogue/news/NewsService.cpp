/*
 * Fetches the news list and hands the items to the shared ratings before the caller gets them,
 * stamped with the moment the request was made.
 */
#include "features/catalogue/news/NewsService.h"

#include "features/catalogue/news/NewsApi.h"

namespace catalogue {

QFuture<QList<NewsItem>> NewsService::fetchNewsList(const QString& category, const QString& sort) const {
    const quint64 askedAt = ratings_->stamp();
    NewsRatings* ratings = ratings_.get();
    return api_->fetchNewsList(category, sort).then(ratings, [ratings, askedAt](const QList<NewsItem>& items) {
        ratings->learnList(items, askedAt);
        return items;
    });
}

}  // namespace catalogue
