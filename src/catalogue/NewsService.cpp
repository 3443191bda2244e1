/*
 * Passes the news list request on and returns NewsApi's future as is.
 */
#include "catalogue/NewsService.h"

#include "catalogue/NewsApi.h"

QFuture<QList<NewsItem>> NewsService::fetchNewsList(const QString& category, const QString& sort) const {
    return api_->fetchNewsList(category, sort);
}
