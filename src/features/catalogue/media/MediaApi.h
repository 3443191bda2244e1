#pragma once

#include "core/ApiClient.h"
#include "core/ContentRef.h"
#include "core/MediaCard.h"
#include "core/SharedJson.h"
#include "features/catalogue/comments/TitleComment.h"
#include "features/catalogue/listing/FilterParams.h"
#include "features/catalogue/ranking/RankingModels.h"
#include "features/catalogue/search/LiveSearchResult.h"
#include "features/catalogue/search/SearchRequest.h"

#include <QFuture>
#include <QList>

namespace catalogue {

inline const QString kDetailPath = QStringLiteral("/api/v2/api_detail.php");
inline const QString kSimilarPath = QStringLiteral("/api/v2/api_similar.php");
inline const QString kBoxOfficePath = QStringLiteral("/api/v2/api_boxoffice.php");
inline const QString kTop250Path = QStringLiteral("/api/v2/api_top250.php");
inline const QString kCommentsPath = QStringLiteral("/api/v2/api_comments.php");
inline const QString kSubmitCommentPath = QStringLiteral("/api/v2/api_submit_comment.php");
inline const QString kCommentLikePath = QStringLiteral("/api/v2/api_comment_like.php");
inline const QString kFilterPath = QStringLiteral("/api/v2/api_filter.php");
inline const QString kSearchPath = QStringLiteral("/api/v2/api_search.php");

// Opens the envelope of every title-list answer: no body throws ApiException
// "Empty response"; `status` "success" gives `data`, which must be an array of
// objects, each read as a MediaCard in the server's order; any other status
// throws ApiException "Media request failed".
QList<MediaCard> unwrapMediaList(const ApiResponse& response);
QList<MediaCard> unwrapMediaList(const SharedJson& body);
// The same for an answer decoded to its envelope alone (ApiClient::apiGetEnvelope):
// its cards are read from the raw body one at a time.
QList<MediaCard> unwrapStreamedMediaList(const ApiResponse& response);

// The catalogue's title endpoints.
class MediaApi : public ApiClient {
public:
    using ApiClient::ApiClient;

    // GET api_detail?id: the "data" object of a success answer; anything else
    // throws ApiException "Media detail request failed".
    QFuture<ContentRef> fetchTitleDetail(qint64 id) const;
    // GET api_similar?id through unwrapMediaList.
    QFuture<QList<MediaCard>> fetchSimilarTitles(qint64 id) const;

    // GET api_comments?id: the "data" array (absent or null: empty) item by
    // item; any other answer throws ApiException "Comments request failed".
    QFuture<QList<TitleComment>> fetchTitleComments(qint64 contentId) const;
    // POST api_submit_comment (multipart): content_id, text, is_spoiler and,
    // for a reply only, parent_id. True on a success answer.
    QFuture<bool> postComment(qint64 contentId, bool spoiler, std::optional<qint64> parentId,
                              const QString& text) const;
    // POST api_comment_like (multipart): comment_id and type ("like"/"dislike").
    QFuture<bool> postCommentReaction(qint64 commentId, const QString& kind) const;

    // GET api_boxoffice: ApiException "Box office request failed" unless a success
    // whose `data` is a list (missing or null: empty).
    QFuture<QList<BoxOfficeItem>> fetchBoxOffice() const;
    // GET api_top250?type: "Empty response" without a body, "Top 250 request
    // failed" for another status; `data` must be a list.
    QFuture<QList<Top250Item>> fetchTop250(MediaType type) const;

    // GET api_filter with filterParamsToMap(params), through unwrapMediaList.
    QFuture<QList<MediaCard>> fetchFiltered(const FilterParams& params) const;
    // Without a filter: GET api_search?q (also for an empty query). With one:
    // GET api_filter with every filter entry whose text is not empty, in the
    // filter's order, then "q" when the query is not empty. Through
    // unwrapStreamedMediaList: a long result list is never held whole as a tree.
    QFuture<QList<MediaCard>> fetchSearchResults(const SearchRequest& request) const;
    // GET api_search?q: a success answer's "data" (missing or null: none) match
    // by match; an empty body or another status: no matches. A `data` that is
    // not a list, or a match that cannot be read, fails the call.
    QFuture<QList<LiveSearchResult>> fetchLiveSearch(const QString& query) const;
};

// The query pairs fetchSearchResults sends to api_filter for a filter.
QueryParams searchFilterQuery(const SearchFilter& filter, const QString& query);

}  // namespace catalogue
