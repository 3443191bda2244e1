#pragma once

#include "core/ClientPaging.h"
#include "core/LatestRequest.h"
#include "core/MediaCard.h"
#include "features/catalogue/listing/FilterParams.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

namespace catalogue {

class MediaService;

// A title listing the server orders and filters: one request per load, the
// whole list kept and paged on the client. Only the latest load applies its
// answer; an earlier one arriving later is dropped, and so is any answer once
// the controller is gone.
class ServerListingController : public QObject {
    Q_OBJECT
public:
    MediaType type() const { return type_; }
    const QString& sort() const { return sort_; }
    const QString& genre() const { return genre_; }
    int minImdb() const { return minImdb_; }
    int page() const { return list_.page(); }
    const QList<MediaCard>& items() const { return list_.items(); }
    bool loading() const { return loading_; }
    bool error() const { return error_; }
    ListingChoice choice() const { return {type_, sort_, genre_, minImdb_}; }

    // The sort sheet's choice (also the label already in force), then a load.
    void setSort(const QString& label);
    // The filter sheet's choice ("" is every genre, "همه"), then a load.
    void setFilter(const QString& genre, int minImdb);

    virtual int pageSize() const = 0;
    int totalPages() const;
    QList<MediaCard> pageItems() const;
    void setPage(int page);
    void previousPage() { setPage(list_.page() - 1); }
    void nextPage() { setPage(list_.page() + 1); }

Q_SIGNALS:
    void changed();

protected:
    ServerListingController(MediaType type, QString genre, MediaService* media, QObject* parent);
    void startLoad(bool force);
    virtual QFuture<QList<MediaCard>> request(const FilterParams& params, bool force) const = 0;
    MediaService* media() const { return media_; }

private:
    MediaService* media_;
    MediaType type_;
    QString sort_;
    QString genre_;
    int minImdb_ = 0;
    ClientPager<MediaCard> list_{[this] { return pageSize(); }};
    bool loading_ = true;
    bool error_ = false;
    LatestRequest loads_;
};

}  // namespace catalogue
