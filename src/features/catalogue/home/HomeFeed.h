#pragma once

#include "core/MediaCard.h"
#include "features/catalogue/home/SlideItem.h"
#include "features/catalogue/news/NewsItem.h"

#include <optional>
#include <QList>

namespace catalogue {

// Everything the home page shows; built once per successful load.
struct HomeFeed {
    static constexpr int kMaxSlides = 10;
    static constexpr int kMaxNews = 10;

    QList<SlideItem> slides;  // at most kMaxSlides
    QList<MediaCard> anime;
    QList<MediaCard> movies;
    QList<MediaCard> series;
    QList<MediaCard> topWeekly;
    QList<NewsItem> news;  // at most kMaxNews
};

// The run-long home feed: filled by the first successful load, replaced only by
// a later successful forced load, never cleared (not even at logout).
class HomeFeedCache {
public:
    const std::optional<HomeFeed>& feed() const { return feed_; }
    void store(HomeFeed feed) { feed_ = std::move(feed); }

private:
    std::optional<HomeFeed> feed_;
};

}  // namespace catalogue
