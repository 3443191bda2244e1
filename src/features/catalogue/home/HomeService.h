#pragma once

#include "features/catalogue/home/HomeFeed.h"

#include <QFuture>

namespace catalogue {

class HomeApi;
class HomeFeedCache;
class NewsApi;

// Loads the home feed: six requests at once, joined, kept in the run-long cache.
class HomeService {
public:
    HomeService(HomeApi* homeApi, NewsApi* newsApi, HomeFeedCache* cache)
        : homeApi_(homeApi), newsApi_(newsApi), cache_(cache) {}

    // Unless forced, a cached feed at once without a request. Otherwise the
    // slides, the newest anime, movies and series, the news list ("all",
    // "newest") and the weekly top, all in flight together. A failed weekly top
    // becomes an empty list; any other failure fails the load (with the first
    // failure in that order, once all six are done) and leaves the cache alone.
    QFuture<HomeFeed> loadFeed(bool force = false) const;

    HomeFeedCache* cache() const { return cache_; }

private:
    HomeApi* homeApi_;
    NewsApi* newsApi_;
    HomeFeedCache* cache_;
};

}  // namespace catalogue
