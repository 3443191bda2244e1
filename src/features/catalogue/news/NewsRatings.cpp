/*
 * Remembers, per item id, the last known counts and own rate with the clock value they were asked
 * at.
 */
#include "features/catalogue/news/NewsRatings.h"

namespace catalogue {

void NewsRatings::learn(const NewsItem& item, quint64 at) {
    auto it = known_.find(item.id);
    // With 5 stored, a list asked at 3 is ignored; an equal value overwrites, so the later of two
    // duplicates in one list wins.
    if (it != known_.end() && it->learnedAt > at) return;
    known_.insert(item.id, Known{item.likes, item.dislikes, item.userAction, at});
}

void NewsRatings::learnList(const QList<NewsItem>& items, quint64 askedAt) {
    for (const NewsItem& item : items) learn(item, askedAt);
}

void NewsRatings::learnRate(const NewsItem& item) {
    learn(item, stamp());
    Q_EMIT rated(item);
}

NewsItem NewsRatings::latest(NewsItem item) const {
    const auto it = known_.constFind(item.id);
    if (it == known_.constEnd()) return item;
    item.likes = it->likes;
    item.dislikes = it->dislikes;
    item.userAction = it->userAction;
    return item;
}

}  // namespace catalogue
