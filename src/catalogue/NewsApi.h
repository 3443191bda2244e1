#pragma once

#include "catalogue/NewsItem.h"
#include "core/ApiClient.h"

#include <QFuture>
#include <QList>

inline const QString kNewsPath = QStringLiteral("/api/v2/api_news.php");

// Opens the envelope of the news list calls: no body throws ApiException
// "Empty response"; `status` "success" gives `data`, which must be a list
// (anything else, a missing `data` included, throws ApiException as a type
// error); any other answer throws ApiException with `failureText` (the
// server's message is not used).
nlohmann::json unwrapNewsList(const ApiResponse& response, const QString& failureText);

// The news endpoint family.
class NewsApi : public ApiClient {
public:
    using ApiClient::ApiClient;

    // GET /api/v2/api_news.php?action=get_all&category=..&sort=..; failure text "News request failed".
    QFuture<QList<NewsItem>> fetchNewsList(const QString& category, const QString& sort) const;
};
