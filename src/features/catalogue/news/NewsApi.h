#pragma once

#include "core/ApiClient.h"
#include "features/catalogue/comments/TitleComment.h"
#include "features/catalogue/news/NewsItem.h"

#include <QFuture>
#include <QList>

namespace catalogue {

inline const QString kNewsPath = QStringLiteral("/api/v2/api_news.php");

// Opens the envelope of the news list calls: no body throws ApiException
// "Empty response"; `status` "success" gives `data`, which must be a list
// (anything else, a missing `data` included, throws ApiException as a type
// error); any other answer throws ApiException with `failureText` (the
// server's message is not used).
nlohmann::json unwrapNewsList(const ApiResponse& response, const QString& failureText);

// What a news like or dislike came to: the server's account of it ("added",
// "removed" or "changed"); a failed or refused answer is ok false, action "".
struct NewsRateResult {
    bool ok = false;
    QString action;
};

// News comments are title comments whose missing author reads "کاربر".
using NewsComment = TitleComment;
using NewsCommentReply = TitleCommentReply;
NewsComment newsCommentFromJson(const nlohmann::json& object);

// The news endpoint family.
class NewsApi : public ApiClient {
public:
    using ApiClient::ApiClient;

    // GET /api/v2/api_news.php?action=get_all&category=..&sort=..; failure text "News request failed".
    QFuture<QList<NewsItem>> fetchNewsList(const QString& category, const QString& sort) const;
    // POST api_news?action=rate with id and type ("like" or "dislike").
    QFuture<NewsRateResult> sendNewsRate(qint64 id, const QString& type) const;
    // POST api_news?action=view with id; the answer is not read.
    QFuture<void> sendNewsView(qint64 id) const;
    // GET api_comments?id&type=news; failure text "Comments request failed".
    QFuture<QList<NewsComment>> fetchNewsComments(qint64 id) const;
    // POST api_submit_comment (multipart) with target_type "news"; true on success.
    QFuture<bool> postNewsComment(qint64 newsId, bool spoiler, std::optional<qint64> parentId,
                                  const QString& text) const;
};

}  // namespace catalogue
