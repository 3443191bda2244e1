#pragma once

#include "features/catalogue/news/NewsItem.h"

#include <QHash>
#include <QList>
#include <QObject>

namespace catalogue {

// What the client last learned of each news item's likes, dislikes and the user's own rate.
// An accepted rate and a fetched list both tell it; whichever was asked last wins. A page
// built from an older copy of an item (a list shown before the rate, the home rail) shows
// what the server holds through `latest`.
class NewsRatings : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Taken when a list request is sent, handed to `learnList` with its answer, so a list
    // asked for before a rate was accepted does not undo it.
    quint64 stamp() { return ++clock_; }
    void learnList(const QList<NewsItem>& items, quint64 askedAt);
    // The item as an accepted rate left it; `rated` follows.
    void learnRate(const NewsItem& item);
    // `item` with the counts and the own rate last learned for its id.
    NewsItem latest(NewsItem item) const;

Q_SIGNALS:
    void rated(const catalogue::NewsItem& item);

private:
    struct Known {
        qint64 likes = 0;
        qint64 dislikes = 0;
        std::optional<QString> userAction;
        quint64 learnedAt = 0;
    };
    void learn(const NewsItem& item, quint64 at);

    QHash<qint64, Known> known_;
    quint64 clock_ = 0;
};

}  // namespace catalogue
