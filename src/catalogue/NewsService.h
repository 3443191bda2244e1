#pragma once

#include "catalogue/NewsItem.h"

#include <QFuture>
#include <QList>

class NewsApi;

// The news controllers' way to the news endpoints: forwards each call to its NewsApi unchanged.
class NewsService {
public:
    explicit NewsService(NewsApi* api) : api_(api) {}
    NewsApi* api() const { return api_; }

    QFuture<QList<NewsItem>> fetchNewsList(const QString& category, const QString& sort) const;

private:
    NewsApi* api_;
};
