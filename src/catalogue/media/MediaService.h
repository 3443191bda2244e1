#pragma once

#include "catalogue/comments/TitleComment.h"
#include "catalogue/media/ContentRef.h"
#include "catalogue/ranking/RankingModels.h"
#include "core/MediaCard.h"

#include <QFuture>
#include <QList>

class BoxOfficeCache;
class MediaApi;

// The catalogue screens' way to the title endpoints; holds the MediaApi.
class MediaService {
public:
    // `boxOffice` nullptr: the service keeps its own for the run.
    explicit MediaService(MediaApi* api, BoxOfficeCache* boxOffice = nullptr);
    MediaApi* api() const { return api_; }

    QFuture<ContentRef> fetchTitleDetail(qint64 id) const;
    QFuture<QList<MediaCard>> fetchSimilarTitles(qint64 id) const;
    QFuture<QList<TitleComment>> fetchTitleComments(qint64 contentId) const;
    QFuture<bool> postComment(qint64 contentId, bool spoiler, std::optional<qint64> parentId, const QString& text) const;
    QFuture<bool> postCommentReaction(qint64 commentId, const QString& kind) const;
    // The cached rows when there are some, else a request whose rows are kept for the run.
    QFuture<QList<BoxOfficeItem>> fetchBoxOffice() const;
    QFuture<QList<Top250Item>> fetchTop250(MediaType type) const;
    BoxOfficeCache* boxOfficeCache() const { return boxOffice_; }

private:
    MediaApi* api_;
    BoxOfficeCache* boxOffice_;
};
