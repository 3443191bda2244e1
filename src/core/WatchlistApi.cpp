/*
 * Builds the watchlist and rating requests and turns each answer into a value or an exception in a
 * continuation on the request's future. Each method first checks for a success envelope; a refused
 * answer throws, except in isInWatchlist, where it reads as false.
 */
#include "core/WatchlistApi.h"

#include "core/ApiException.h"
#include "core/StreamedJsonList.h"
#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

QFuture<QList<MediaCard>> WatchlistApi::fetchWatchlist() const {
    // Read on a worker thread: a long list is no turn of the window's own.
    // Its cards are read one at a time from the raw answer: a long list is never held whole as a tree.
    return apiGetEnvelope(kWatchlistGetPath).then(QtFuture::Launch::Async, [](const ApiResponse& r) {
        const nlohmann::json* body = r.map();
        if (!body || !isSuccessEnvelope(*body)) throw ApiException(QStringLiteral("Watchlist request failed"));
        // Filled in by the call below. It tells a missing `data`, which gives an empty list, from
        // one of the wrong kind, which must throw; an empty list alone could not show the
        // difference.
        JsonMemberKind data = JsonMemberKind::absent;
        QList<MediaCard> cards = mediaCardsOfListMember(r.rawBody, "data", &data);
        if (data == JsonMemberKind::other) throwMalformed(QStringLiteral("watchlist data is not a list"));
        return cards;
    });
}

QFuture<bool> WatchlistApi::isInWatchlist(qint64 contentId) const {
    return apiGet(kWatchlistGetPath, {{QStringLiteral("content_id"), contentId}}).then([](const ApiResponse& r) {
        const nlohmann::json* body = r.map();
        if (!body || !isSuccessEnvelope(*body)) return false;
        // A missing or null member gives false; 1, "1" and "TRUE" give true.
        return parseBoolLoose(jsonMember(*body, "in_watchlist"), false);
    });
}

QFuture<WatchlistToggleResult> WatchlistApi::toggleWatchlist(qint64 contentId) const {
    FormData form;
    form.add(QStringLiteral("content_id"), contentId);
    return apiPost(kWatchlistTogglePath, form).then([](const ApiResponse& r) {
        const nlohmann::json* body = r.map();
        // Unlike in fetchWatchlist, the server's own message is carried in the exception, so
        // userErrorText can show it when it is Persian.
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
