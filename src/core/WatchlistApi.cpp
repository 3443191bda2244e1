#include "core/WatchlistApi.h"

#include "core/ApiException.h"
#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

QFuture<QList<MediaCard>> WatchlistApi::fetchWatchlist() const {
    // Read on a worker thread: a long list is no turn of the window's own.
    return apiGet(kWatchlistGetPath).then(QtFuture::Launch::Async, [](const ApiResponse& r) {
        const nlohmann::json* body = r.map();
        if (!body || !isSuccessEnvelope(*body)) throw ApiException(QStringLiteral("Watchlist request failed"));
        const nlohmann::json& data = jsonMember(*body, "data");
        QList<MediaCard> cards;
        if (data.is_null()) return cards;
        if (!data.is_array()) throwMalformed(QStringLiteral("watchlist data is not a list"));
        cards.reserve(qsizetype(data.size()));
        for (const nlohmann::json& card : data) cards.append(mediaCardFromJson(card));
        return cards;
    });
}

QFuture<bool> WatchlistApi::isInWatchlist(qint64 contentId) const {
    return apiGet(kWatchlistGetPath, {{QStringLiteral("content_id"), contentId}}).then([](const ApiResponse& r) {
        const nlohmann::json* body = r.map();
        if (!body || !isSuccessEnvelope(*body)) return false;
        return parseBoolLoose(jsonMember(*body, "in_watchlist"), false);
    });
}

QFuture<WatchlistToggleResult> WatchlistApi::toggleWatchlist(qint64 contentId) const {
    FormData form;
    form.add(QStringLiteral("content_id"), contentId);
    return apiPost(kWatchlistTogglePath, form).then([](const ApiResponse& r) {
        const nlohmann::json* body = r.map();
        if (!body || !isSuccessEnvelope(*body))
            throw ApiException(envelopeMessageOr(r, QStringLiteral("Watchlist toggle request failed")));
        return WatchlistToggleResult::fromJson(*body);
    });
}

QFuture<void> WatchlistApi::rateTitle(qint64 contentId, int score) const {
    FormData form;
    form.add(QStringLiteral("content_id"), contentId).add(QStringLiteral("rating"), score);
    RequestOptions options;
    options.contentType = kUrlEncodedContentType;
    return apiPost(kRatePath, form, options).then([](const ApiResponse& r) {
        if (!isSuccessEnvelope(r)) throw ApiException(QStringLiteral("Rating request failed"));
    });
}
