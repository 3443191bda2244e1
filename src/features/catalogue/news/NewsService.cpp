#include "features/catalogue/news/NewsService.h"

#include "features/catalogue/news/NewsApi.h"

namespace catalogue {

QFuture<QList<NewsItem>> NewsService::fetchNewsList(const QString& category, const QString& sort) const {
    return api_->fetchNewsList(category, sort);
}

}  // namespace catalogue
