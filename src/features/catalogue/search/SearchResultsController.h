#pragma once

#include "core/ClientPaging.h"
#include "core/LatestRequest.h"
#include "core/MediaCard.h"
#include "features/catalogue/search/SearchRequest.h"

#include <optional>
#include <QList>
#include <QObject>
#include <QString>

namespace catalogue {

class MediaService;

// The titles matching a text, a filter or both: one request per load, sorted
// and paged on the client. Only the latest load applies its answer; an earlier
// one arriving later is dropped, and so is any answer once the controller is gone.
class SearchResultsController : public QObject {
    Q_OBJECT
public:
    // The filter is the controller's own copy. Its genre and minimum start from
    // the filter's "genre" and "min_imdb", its sort from the filter's "sort"
    // (so the panel's "newest" or "popular" stays in force). Loads at once.
    SearchResultsController(QString query, std::optional<SearchFilter> filter, MediaService* media,
                            QObject* parent = nullptr);

    const QString& query() const { return query_; }
    const std::optional<SearchFilter>& filter() const { return filter_; }
    const QString& sort() const { return sort_; }
    const QString& genre() const { return genre_; }
    int minImdb() const { return minImdb_; }
    int page() const { return list_.page(); }
    const QList<MediaCard>& items() const { return list_.items(); }
    bool loading() const { return loading_; }
    bool error() const { return error_; }

    // "نتایج فیلتر پیشرفته" for a filter without text, "جستجو: " + the text, or "نتایج جستجو".
    QString title() const;

    void loadSearchResults();
    // Re-orders what is held; no request.
    void setSort(const QString& label);
    // A plain text search becomes a film filter ({"type": "movie"}); a filter
    // keeps its own type. Then a load.
    void setFilter(const QString& genre, int minImdb);
    // The client order of the results by the sort label; page 1 again.
    void sortSearchResults();

    int pageSize() const;
    int totalPages() const;
    QList<MediaCard> pageItems() const;
    void setPage(int page);
    void previousPage() { setPage(list_.page() - 1); }
    void nextPage() { setPage(list_.page() + 1); }

Q_SIGNALS:
    void changed();

private:
    MediaService* media_;
    QString query_;
    std::optional<SearchFilter> filter_;
    QString sort_;
    QString genre_;
    int minImdb_ = 0;
    ClientPager<MediaCard> list_{[this] { return pageSize(); }};
    bool loading_ = true;
    bool error_ = false;
    LatestRequest loads_;
};

}  // namespace catalogue
