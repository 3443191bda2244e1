/*
 * Sends the news requests and turns their answers into typed results. The two list calls share one
 * unwrapping step and report a bad answer as an exception in the future, while rating and posting
 * a comment report a refused answer as a plain false value. A caller of those two therefore has to
 * look at the result as well as handle a failed future.
 */
#include "features/catalogue/news/NewsApi.h"

#include "core/ApiException.h"
#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

namespace catalogue {

nlohmann::json unwrapNewsList(const ApiResponse& response, const QString& failureText) {
    if (!response.hasBody()) throw ApiException(QStringLiteral("Empty response"));
    if (!isSuccessEnvelope(response)) throw ApiException(failureText);
    // The body is dereferenced only after the check for its presence above.
    const nlohmann::json& body = *response.body;
    // On a body that is not an object, find returns end(), so that case joins the missing-data
    // error.
    const auto it = body.find("data");
    if (it == body.end() || !it->is_array()) throwMalformed(QStringLiteral("news list data is not a list"));
    // Returned as a copy, so the result does not depend on the response living on.
    return *it;
}

QFuture<QList<NewsItem>> NewsApi::fetchNewsList(const QString& category, const QString& sort) const {
    const QueryParams query{{QStringLiteral("action"), QStringLiteral("get_all")},
                            {QStringLiteral("category"), category},
                            {QStringLiteral("sort"), sort}};
    return apiGet(kNewsPath, query).then([](const ApiResponse& r) {
        return parseNewsItems(unwrapNewsList(r, QStringLiteral("News request failed")));
    });
}

NewsComment newsCommentFromJson(const nlohmann::json& object) {
    NewsComment c = TitleComment::fromJson(object);
    // Tests the raw JSON rather than c.author, so an author sent as an empty string does not get
    // the default name.
    if (jsonMember(object, "author").is_null()) c.author = QStringLiteral("کاربر");
    return c;
}

QFuture<NewsRateResult> NewsApi::sendNewsRate(qint64 id, const QString& type) const {
    FormData form;
    form.add(QStringLiteral("id"), QString::number(id)).add(QStringLiteral("type"), type);
    // The action travels in the URL, the id and type in the form body.
    return apiPost(kNewsPath + QStringLiteral("?action=rate"), form).then([](const ApiResponse& r) {
        // The default result has ok false and an empty action, which callers take as no change to
        // the counts.
        if (!isSuccessEnvelope(r)) return NewsRateResult{};
        return NewsRateResult{true, jsonText(jsonMember(*r.body, "action"))};
    });
}

QFuture<void> NewsApi::sendNewsView(qint64 id) const {
    FormData form;
    form.add(QStringLiteral("id"), QString::number(id));
    // The empty continuation drops the response and turns the result into a QFuture<void>; a
    // failed request still reaches the caller as an exception.
    return apiPost(kNewsPath + QStringLiteral("?action=view"), form).then([](const ApiResponse&) {});
}

QFuture<QList<NewsComment>> NewsApi::fetchNewsComments(qint64 id) const {
    const QueryParams query{{QStringLiteral("id"), id}, {QStringLiteral("type"), QStringLiteral("news")}};
    return apiGet(QStringLiteral("/api/v2/api_comments.php"), query).then([](const ApiResponse& r) {
        const nlohmann::json list = unwrapNewsList(r, QStringLiteral("Comments request failed"));
        QList<NewsComment> out;
        for (const nlohmann::json& item : list) out.append(newsCommentFromJson(item));
        return out;
    });
}

QFuture<bool> NewsApi::postNewsComment(qint64 newsId, bool spoiler, std::optional<qint64> parentId,
                                       const QString& text) const {
    FormData form;
    form.add(QStringLiteral("content_id"), QString::number(newsId))
        .add(QStringLiteral("text"), text)
        .add(QStringLiteral("is_spoiler"), spoiler ? QStringLiteral("true") : QStringLiteral("false"))
        .add(QStringLiteral("target_type"), QStringLiteral("news"));
    // Sent for a reply only; a top-level comment leaves the field out instead of sending an empty
    // one.
    if (parentId) form.add(QStringLiteral("parent_id"), QString::number(*parentId));
    return apiPost(QStringLiteral("/api/v2/api_submit_comment.php"), form).then([](const ApiResponse& r) {
        return isSuccessEnvelope(r);
    });
}

}  // namespace catalogue
