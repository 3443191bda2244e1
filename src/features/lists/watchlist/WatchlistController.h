#pragma once

#include "core/LatestRequest.h"
#include "core/MediaCard.h"

#include <functional>
#include <QFuture>
#include <QList>
#include <QObject>

class WatchlistRepository;

// The watchlist page's state: the list fetched whole through the repository,
// filtered, sorted and paged on the client. Every invalidation of the
// repository reloads it (keeping genre, score and sort); only the latest load
// applies its answer.
class WatchlistController : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        WatchlistRepository* repository = nullptr;
        std::function<bool()> isLoggedIn;  // empty: the held session
        int pageSize = 30;
    };
    explicit WatchlistController(Dependencies deps, QObject* parent = nullptr);
    ~WatchlistController() override;

    const QList<MediaCard>& allItems() const { return allItems_; }
    const QList<MediaCard>& visibleItems() const { return visibleItems_; }
    bool loading() const { return loading_; }
    bool error() const { return error_; }
    const QString& sortLabel() const { return sortLabel_; }
    const QString& genre() const { return genre_; }
    int minImdb() const { return minImdb_; }
    int page() const { return page_; }
    int pageSize() const { return deps_.pageSize; }

    QFuture<void> loadWatchlist();
    void setWatchlistSort(const QString& label);
    // An empty genre means all ("همه").
    void setWatchlistFilter(const QString& genre, int minImdb);
    // Kept within 1..watchlistPageCount().
    void goToFilteredListPage(int page);
    int watchlistPageCount() const;
    QList<MediaCard> watchlistPageItems() const;

Q_SIGNALS:
    void changed();

private:
    void applyWatchlistFilters();

    Dependencies deps_;
    QList<MediaCard> allItems_;
    QList<MediaCard> visibleItems_;
    bool loading_ = true;
    bool error_ = false;
    QString sortLabel_;
    QString genre_;
    int minImdb_ = 0;
    int page_ = 1;
    LatestRequest loads_;
};
