/*
 * Requests the news list and turns the answer into NewsItem values, with unwrapNewsList checking
 * the envelope before any item is parsed. Exceptions thrown while unwrapping or parsing surface
 * through the returned future.
 */
#include "catalogue/NewsApi.h"

#include "core/ApiException.h"

#include <nlohmann/json.hpp>

nlohmann::json unwrapNewsList(const ApiResponse& response, const QString& failureText) {
    // The body must be tested first, because it is dereferenced below.
    if (!response.hasBody()) throw ApiException(QStringLiteral("Empty response"));
    if (!isSuccessEnvelope(response)) throw ApiException(failureText);
    const nlohmann::json& body = *response.body;
    const auto it = body.find("data");
    // find also gives end() when the body is not an object, so that case ends here too.
    if (it == body.end() || !it->is_array()) throwMalformed(QStringLiteral("news list data is not a list"));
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
