/*
 * Answers a home feed load from the cache or by joining six requests into one future. loadFeed
 * makes a shared join, hands each request to collect and returns the join's future without
 * waiting. Each continuation fills its own part of the feed or its own failure slot and then
 * counts down; the last one settles the promise and, if nothing failed, writes the cache.
 */
#include "features/catalogue/home/HomeService.h"

#include "features/catalogue/home/HomeApi.h"
#include "features/catalogue/news/NewsApi.h"

#include <array>
#include <exception>
#include <memory>
#include <QPromise>

namespace catalogue {

namespace {
// The six answers of one load, gathered as they arrive.
struct FeedJoin {
    // partCount must stay last: it sizes failures and starts the countdown. A new part also needs
    // its own collect call, or remaining never reaches 0 and the promise never finishes.
    enum Part { slides, anime, movies, series, news, topWeekly, partCount };

    HomeFeed feed;
    std::array<std::exception_ptr, partCount> failures{};
    int remaining = partCount;
    QPromise<HomeFeed> promise;
    HomeFeedCache* cache = nullptr;

    // Runs once per request, failed or not, so just the sixth call gets past the guard. The scan
    // follows the order of Part, not of arrival: if news fails before movies does, the caller
    // still gets the movies failure.
    void finishOne() {
        if (--remaining > 0) return;
        for (const auto& failure : failures) {
            if (failure) {
                promise.setException(failure);
                promise.finish();
                return;
            }
        }
        if (feed.news.size() > HomeFeed::kMaxNews) feed.news.resize(HomeFeed::kMaxNews);
        cache->store(feed);
        promise.addResult(feed);
        promise.finish();
    }
};

// Hands the answer of one request to `store`, or its failure to the join.
template <typename T, typename Store>
void collect(const std::shared_ptr<FeedJoin>& join, QFuture<T> request, FeedJoin::Part part, Store store) {
    // Taking the future instead of its value lets this run for a failed request too, where
    // result() rethrows inside the try. The captured join keeps the shared state alive after
    // loadFeed has returned.
    request.then([join, part, store](QFuture<T> done) {
        try {
            store(*join, done.result());
        } catch (...) {
            join->failures[part] = std::current_exception();
        }
        join->finishOne();
    });
}
}  // namespace

QFuture<HomeFeed> HomeService::loadFeed(bool force) const {
    if (!force && cache_->feed()) return QtFuture::makeReadyFuture(*cache_->feed());

    auto join = std::make_shared<FeedJoin>();
    join->cache = cache_;
    join->promise.start();
    QFuture<HomeFeed> result = join->promise.future();

    collect(join, homeApi_->fetchSlides(), FeedJoin::slides,
            [](FeedJoin& j, const QList<SlideItem>& v) { j.feed.slides = v; });
    collect(join, homeApi_->fetchTitlesByType(QStringLiteral("anime")), FeedJoin::anime,
            [](FeedJoin& j, const QList<MediaCard>& v) { j.feed.anime = v; });
    collect(join, homeApi_->fetchTitlesByType(QStringLiteral("movie")), FeedJoin::movies,
            [](FeedJoin& j, const QList<MediaCard>& v) { j.feed.movies = v; });
    collect(join, homeApi_->fetchTitlesByType(QStringLiteral("series")), FeedJoin::series,
            [](FeedJoin& j, const QList<MediaCard>& v) { j.feed.series = v; });
    collect(join, newsApi_->fetchNewsList(QStringLiteral("all"), QStringLiteral("newest")), FeedJoin::news,
            [](FeedJoin& j, const QList<NewsItem>& v) { j.feed.news = v; });
    // The weekly top is optional: its failure only hides its rail.
    QFuture<QList<MediaCard>> top = homeApi_->fetchTopWeekly().onFailed([] { return QList<MediaCard>(); });
    collect(join, top, FeedJoin::topWeekly, [](FeedJoin& j, const QList<MediaCard>& v) { j.feed.topWeekly = v; });
    return result;
}

}  // namespace catalogue
