/*
 * Passes the screens' requests on to MediaApi and puts a cache in front of two of them, the box
 * office chart and the filtered listings. Both follow one path: look in the cache, else send the
 * request and store its rows before handing them on. Since storing happens in the continuation, a
 * failed request leaves the cache as it was.
 */
#include "features/catalogue/media/MediaService.h"

#include "features/catalogue/listing/FilterResultCache.h"
#include "features/catalogue/media/MediaApi.h"

#include <QPromise>

namespace catalogue {

MediaService::MediaService(MediaApi* api, BoxOfficeCache* boxOffice, FilterResultCache* filterResults)
    : api_(api), boxOffice_(boxOffice ? boxOffice : new BoxOfficeCache),
      filterResults_(filterResults ? filterResults : new FilterResultCache) {}

QFuture<ContentRef> MediaService::fetchTitleDetail(qint64 id) const { return api_->fetchTitleDetail(id); }

QFuture<QList<MediaCard>> MediaService::fetchSimilarTitles(qint64 id) const { return api_->fetchSimilarTitles(id); }

QFuture<QList<TitleComment>> MediaService::fetchTitleComments(qint64 contentId) const {
    return api_->fetchTitleComments(contentId);
}

QFuture<bool> MediaService::postComment(qint64 contentId, bool spoiler, std::optional<qint64> parentId,
                                        const QString& text) const {
    return api_->postComment(contentId, spoiler, parentId, text);
}

QFuture<bool> MediaService::postCommentReaction(qint64 commentId, const QString& kind) const {
    return api_->postCommentReaction(commentId, kind);
}

QFuture<QList<BoxOfficeItem>> MediaService::fetchBoxOffice() const {
    if (const auto& cached = boxOffice_->items()) {
        // Wraps the stored rows in an already finished future, so callers use one path for cached
        // and fetched rows; a plain continuation attached to it runs at once.
        QPromise<QList<BoxOfficeItem>> ready;
        ready.start();
        ready.addResult(*cached);
        ready.finish();
        return ready.future();
    }
    // The continuation holds the cache pointer and not the service, so the cache must live until
    // the answer arrives. Calls made before the first answer is stored each send their own
    // request.
    BoxOfficeCache* cache = boxOffice_;
    return api_->fetchBoxOffice().then([cache](const QList<BoxOfficeItem>& items) {
        cache->store(items);
        return items;
    });
}

QFuture<QList<Top250Item>> MediaService::fetchTop250(MediaType type) const { return api_->fetchTop250(type); }

QFuture<QList<MediaCard>> MediaService::filterTitles(const FilterParams& params) const {
    return api_->fetchFiltered(params);
}

QFuture<QList<MediaCard>> MediaService::filterCached(const FilterParams& params, bool force) const {
    // Force skips only the lookup; the new answer is still stored below, so a forced reload also
    // renews what later unforced calls get.
    if (!force)
        if (std::optional<QList<MediaCard>> cached = filterResults_->lookup(params))
            return QtFuture::makeReadyFuture(*cached);
    FilterResultCache* cache = filterResults_;
    // params is captured by value because the caller's reference may be gone when the answer
    // comes, and the entry must be stored under the same key that was looked up.
    return api_->fetchFiltered(params).then([cache, params](const QList<MediaCard>& items) {
        cache->store(params, items);
        return items;
    });
}

QFuture<QList<MediaCard>> MediaService::searchTitles(const SearchRequest& request) const {
    return api_->fetchSearchResults(request);
}

QFuture<QList<LiveSearchResult>> MediaService::liveSearch(const QString& query) const {
    return api_->fetchLiveSearch(query);
}

}  // namespace catalogue
