#pragma once

#include "core/ClientPaging.h"
#include "core/LatestRequest.h"
#include "core/MediaCard.h"

#include <functional>
#include <QFuture>
#include <QList>
#include <QObject>

class WatchlistRepository;

namespace lists {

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
    const QList<MediaCard>& visibleItems() const { return list_.items(); }
    bool loading() const { return loading_; }
    bool error() const { return error_; }
    const QString& sortLabel() const { return sortLabel_; }
    const QString& genre() const { return genre_; }
    int minImdb() const { return minImdb_; }
    int page() const { return list_.page(); }
    int pageSize() const { return deps_.pageSize; }

    QFuture<void> loadWatchlist();
    void setWatchlistSort(const QString& label);
    // An empty genre means all ("همه").
    void setWatchlistFilter(const QString& genre, int minImdb);
    // Kept within 1..watchlistPageCount().
    void goToFilteredListPage(int page);
    int totalPages() const { return list_.totalPages(); }
    int watchlistPageCount() const { return totalPages(); }
    QList<MediaCard> watchlistPageItems() const;

Q_SIGNALS:
    void changed();

private:
    void applyWatchlistFilters();

    Dependencies deps_;
    QList<MediaCard> allItems_;
    bool loading_ = true;
    bool error_ = false;
    QString sortLabel_;
    QString genre_;
    int minImdb_ = 0;
    ClientPager<MediaCard> list_{[this] { return deps_.pageSize; }};
    LatestRequest loads_;
};

}  // namespace lists
