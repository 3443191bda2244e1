#pragma once

#include "core/ContentRef.h"
#include "core/MediaCard.h"
#include "features/catalogue/comments/TitleComment.h"
#include "features/catalogue/listing/FilterParams.h"
#include "features/catalogue/ranking/RankingModels.h"
#include "features/catalogue/search/LiveSearchResult.h"
#include "features/catalogue/search/SearchRequest.h"

#include <QFuture>
#include <QList>

namespace catalogue {

class BoxOfficeCache;
class FilterResultCache;
class MediaApi;

// The catalogue screens' way to the title endpoints; holds the MediaApi.
class MediaService {
public:
    // `boxOffice` / `filterResults` nullptr: the service keeps its own for the run.
    explicit MediaService(MediaApi* api, BoxOfficeCache* boxOffice = nullptr,
                          FilterResultCache* filterResults = nullptr);
    MediaApi* api() const { return api_; }

    QFuture<ContentRef> fetchTitleDetail(qint64 id) const;
    QFuture<QList<MediaCard>> fetchSimilarTitles(qint64 id) const;
    QFuture<QList<TitleComment>> fetchTitleComments(qint64 contentId) const;
    QFuture<bool> postComment(qint64 contentId, bool spoiler, std::optional<qint64> parentId,
                              const QString& text) const;
    QFuture<bool> postCommentReaction(qint64 commentId, const QString& kind) const;
    // The cached rows when there are some, else a request whose rows are kept for the run.
    QFuture<QList<BoxOfficeItem>> fetchBoxOffice() const;
    QFuture<QList<Top250Item>> fetchTop250(MediaType type) const;
    BoxOfficeCache* boxOfficeCache() const { return boxOffice_; }

    // A server listing without the cache.
    QFuture<QList<MediaCard>> filterTitles(const FilterParams& params) const;
    // The stored answer when `force` is false and it is fresh; otherwise a
    // request whose answer is stored under `params` (a failure stores nothing).
    QFuture<QList<MediaCard>> filterCached(const FilterParams& params, bool force = false) const;
    FilterResultCache* filterResultCache() const { return filterResults_; }
    // A text search, a filter or both (see MediaApi::fetchSearchResults).
    QFuture<QList<MediaCard>> searchTitles(const SearchRequest& request) const;
    QFuture<QList<LiveSearchResult>> liveSearch(const QString& query) const;

private:
    MediaApi* api_;
    BoxOfficeCache* boxOffice_;
    FilterResultCache* filterResults_;
};

}  // namespace catalogue
