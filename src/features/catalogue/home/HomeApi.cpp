/*
 * Fetches the home page's lists over HTTP and turns the JSON answers into value types. Each
 * request chains a continuation that opens the envelope through unwrapHomeList and then parses the
 * list; an exception thrown there travels in the returned QFuture to whoever reads its result.
 */
#include "features/catalogue/home/HomeApi.h"

#include "core/ApiException.h"
#include "features/catalogue/home/HomeFeed.h"

#include <nlohmann/json.hpp>

namespace catalogue {

using nlohmann::json;

const json& unwrapHomeList(const ApiResponse& response, const QString& failureText) {
    // Must come first: the body is dereferenced further down, which needs a value to be there.
    if (!response.hasBody()) throw ApiException(QStringLiteral("Empty response"));
    if (!isSuccessEnvelope(response)) throw ApiException(failureText);
    const json& body = *response.body;
    const auto it = body.find("data");
    if (it == body.end() || !it->is_array()) throwMalformed(QStringLiteral("home list data is not a list"));
    // A reference into `response`, so the callers parse it into their own lists before their
    // continuation returns.
    return *it;
}

namespace {
QList<MediaCard> cardsOf(const json& list) {
    QList<MediaCard> cards;
    cards.reserve(qsizetype(list.size()));
    for (const json& element : list) cards.append(mediaCardFromJson(element));
    return cards;
}
}  // namespace

QFuture<QList<SlideItem>> HomeApi::fetchSlides() const {
    return apiGet(kHomeMoviesPath).then([](const ApiResponse& r) {
        return parseSlides(unwrapHomeList(r, QStringLiteral("Slides request failed")), HomeFeed::kMaxSlides);
    });
}

QFuture<QList<MediaCard>> HomeApi::fetchTitlesByType(const QString& type) const {
    return apiGet(kHomeMoviesPath, {{QStringLiteral("type"), type}}).then([](const ApiResponse& r) {
        return cardsOf(unwrapHomeList(r, QStringLiteral("Media request failed")));
    });
}

QFuture<QList<MediaCard>> HomeApi::fetchTopWeekly() const {
    return apiGet(kTopWeeklyPath).then([](const ApiResponse& r) {
        return cardsOf(unwrapHomeList(r, QStringLiteral("Weekly top request failed")));
    });
}

}  // namespace catalogue
