/*
 * Sends the catalogue's requests and turns each answer into typed values. Every fetch or post
 * makes a path with its parameters, then attaches a continuation that checks the success envelope
 * before it reads "data". An exception thrown in a continuation is stored in the returned future,
 * so callers meet failures there and not at the call. A request that has already failed skips its
 * continuation and passes its own exception on. Title lists share the unwrap functions; the other
 * answers are read in place.
 */
#include "features/catalogue/media/MediaApi.h"

#include "core/ApiException.h"
#include "core/StreamedJsonList.h"
#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

namespace catalogue {

using nlohmann::json;

QList<MediaCard> unwrapMediaList(const SharedJson& body) {
    // Two cases count as empty: no decoded body at all, and a body that is the JSON value null.
    if (!body || body->is_null()) throw ApiException(QStringLiteral("Empty response"));
    // The status is checked before "data", so a refused answer without a list is reported as a
    // failed request and not as malformed.
    if (!isSuccessEnvelope(*body)) throw ApiException(QStringLiteral("Media request failed"));
    const json& data = jsonMember(*body, "data");
    if (!data.is_array()) throwMalformed(QStringLiteral("title list data is not a list"));
    QList<MediaCard> cards;
    cards.reserve(static_cast<qsizetype>(data.size()));
    for (const json& element : data) cards.append(mediaCardFromJson(element));
    return cards;
}

// Uses the decoded tree only, so the answer must come from a call that decodes the whole body;
// answers of apiGetEnvelope go to unwrapStreamedMediaList.
QList<MediaCard> unwrapMediaList(const ApiResponse& response) { return unwrapMediaList(response.body); }

QList<MediaCard> unwrapStreamedMediaList(const ApiResponse& response) {
    const SharedJson& envelope = response.body;
    if (!envelope || envelope->is_null()) throw ApiException(QStringLiteral("Empty response"));
    if (!isSuccessEnvelope(*envelope)) throw ApiException(QStringLiteral("Media request failed"));
    // Starts as absent, so the check below passes only when the reader has reported an array.
    JsonMemberKind data = JsonMemberKind::absent;
    QList<MediaCard> cards = mediaCardsOfListMember(response.rawBody, "data", &data);
    // Tells an empty array, which is a valid answer with no titles, from a missing or wrongly
    // typed member; the card list alone would be empty for both.
    if (data != JsonMemberKind::array) throwMalformed(QStringLiteral("title list data is not a list"));
    return cards;
}

QFuture<ContentRef> MediaApi::fetchTitleDetail(qint64 id) const {
    return apiGet(kDetailPath, {{QStringLiteral("id"), id}}).then([](const ApiResponse& r) {
        // A pointer that may be null, so it is tested before the envelope check dereferences it.
        const json* body = r.map();
        if (!body || !isSuccessEnvelope(*body)) throw ApiException(QStringLiteral("Media detail request failed"));
        const auto data = body->find("data");
        // The end() test must come first, since an end iterator cannot be dereferenced.
        if (data == body->end() || !data->is_object())
            throw ApiException(QStringLiteral("Media detail request failed"));
        return ContentRef(*data);
    });
}

QFuture<QList<MediaCard>> MediaApi::fetchSimilarTitles(qint64 id) const {
    return apiGet(kSimilarPath, {{QStringLiteral("id"), id}}).then([](const ApiResponse& r) {
        return unwrapMediaList(r);
    });
}

QFuture<QList<TitleComment>> MediaApi::fetchTitleComments(qint64 contentId) const {
    return apiGet(kCommentsPath, {{QStringLiteral("id"), contentId}}).then([](const ApiResponse& r) {
        if (!isSuccessEnvelope(r)) throw ApiException(QStringLiteral("Comments request failed"));
        const json& data = jsonMember(*r.body, "data");
        QList<TitleComment> comments;
        // Null is tested before the array check, which would otherwise reject a title without
        // comments as malformed.
        if (data.is_null()) return comments;
        if (!data.is_array()) throwMalformed(QStringLiteral("comments data is not a list"));
        for (const json& item : data) comments.append(TitleComment::fromJson(item));
        return comments;
    });
}

QFuture<bool> MediaApi::postComment(qint64 contentId, bool spoiler, std::optional<qint64> parentId,
                                    const QString& text) const {
    FormData form;
    form.add(QStringLiteral("content_id"), QString::number(contentId))
        .add(QStringLiteral("text"), text)
        .add(QStringLiteral("is_spoiler"), spoiler ? QStringLiteral("true") : QStringLiteral("false"));
    // Left out altogether for a top-level comment, so the server gets no empty or zero parent.
    if (parentId) form.add(QStringLiteral("parent_id"), QString::number(*parentId));
    // A refusal by the server gives false, not an exception; callers must handle both this and a
    // failed future.
    return apiPost(kSubmitCommentPath, form).then([](const ApiResponse& r) { return isSuccessEnvelope(r); });
}

QFuture<bool> MediaApi::postCommentReaction(qint64 commentId, const QString& kind) const {
    FormData form;
    form.add(QStringLiteral("comment_id"), QString::number(commentId)).add(QStringLiteral("type"), kind);
    return apiPost(kCommentLikePath, form).then([](const ApiResponse& r) { return isSuccessEnvelope(r); });
}

QFuture<QList<BoxOfficeItem>> MediaApi::fetchBoxOffice() const {
    // Read on a worker thread: a long chart is no turn of the window's own.
    return apiGet(kBoxOfficePath).then(QtFuture::Launch::Async, [](const ApiResponse& r) {
        if (!isSuccessEnvelope(r)) throw ApiException(QStringLiteral("Box office request failed"));
        const json& data = jsonMember(*r.body, "data");
        QList<BoxOfficeItem> items;
        // No chart is an empty list here, while fetchTop250 treats the same null as malformed.
        if (data.is_null()) return items;
        if (!data.is_array()) throwMalformed(QStringLiteral("box office data is not a list"));
        for (const json& item : data) items.append(BoxOfficeItem::fromJson(item));
        return items;
    });
}

QFuture<QList<Top250Item>> MediaApi::fetchTop250(MediaType type) const {
    return apiGet(kTop250Path, {{QStringLiteral("type"), mediaTypeWireName(type)}}).then([](const ApiResponse& r) {
        // Tested ahead of the envelope so that an answer without a body keeps its own message.
        if (!r.hasBody()) throw ApiException(QStringLiteral("Empty response"));
        if (!isSuccessEnvelope(r)) throw ApiException(QStringLiteral("Top 250 request failed"));
        const json& data = jsonMember(*r.body, "data");
        // Null is not an array, so a success answer with null "data" fails too.
        if (!data.is_array()) throwMalformed(QStringLiteral("top 250 data is not a list"));
        QList<Top250Item> items;
        for (const json& item : data) items.append(Top250Item::fromJson(item));
        return items;
    });
}

QFuture<QList<MediaCard>> MediaApi::fetchFiltered(const FilterParams& params) const {
    return apiGet(kFilterPath, filterParamsToMap(params)).then([](const ApiResponse& r) { return unwrapMediaList(r); });
}

QueryParams searchFilterQuery(const SearchFilter& filter, const QString& query) {
    QueryParams params;
    // Pairs are appended and never merged by key. With the texts "a" and "" and the query "x", the
    // result is the first key with "a", then q with "x"; the second key is dropped.
    for (const auto& [key, value] : filter) {
        const QString text = filterValueText(value);
        if (!text.isEmpty()) params.append({key, text});
    }
    if (!query.isEmpty()) params.append({QStringLiteral("q"), query});
    return params;
}

QFuture<QList<MediaCard>> MediaApi::fetchSearchResults(const SearchRequest& request) const {
    // The presence of a filter picks the endpoint, not its content: a filter whose entries are all
    // blank still goes to kFilterPath, perhaps with no parameters.
    QFuture<ApiResponse> answer = request.filter
        ? apiGetEnvelope(kFilterPath, searchFilterQuery(*request.filter, request.query))
        : apiGetEnvelope(kSearchPath, {{QStringLiteral("q"), request.query}});
    // Read on a worker thread: a long result list is no turn of the window's own.
    return answer.then(QtFuture::Launch::Async, [](const ApiResponse& r) { return unwrapStreamedMediaList(r); });
}

QFuture<QList<LiveSearchResult>> MediaApi::fetchLiveSearch(const QString& query) const {
    return apiGet(kSearchPath, {{QStringLiteral("q"), query}}).then([](const ApiResponse& r) {
        QList<LiveSearchResult> results;
        // An empty body is no results; a body that is not JSON is a failed search.
        if (!r.body && !r.rawBody.trimmed().isEmpty()) throwMalformed(QStringLiteral("live search answer is not JSON"));
        // A body holding just the JSON value null also means no matches; it must be caught before
        // the object check below, which would throw.
        if (!r.hasBody() || r.body->is_null()) return results;
        const json* body = r.map();
        if (!body) throwMalformed(QStringLiteral("live search answer is not an object"));
        // A refused live search ends quietly with no matches, unlike the full search, which throws
        // for the same status.
        if (!isSuccessEnvelope(*body)) return results;
        const json& data = jsonMember(*body, "data");
        if (data.is_null()) return results;
        if (!data.is_array()) throwMalformed(QStringLiteral("live search data is not a list"));
        for (const json& item : data) results.append(LiveSearchResult::fromJson(item));
        return results;
    });
}

}  // namespace catalogue
