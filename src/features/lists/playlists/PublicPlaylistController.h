/*
 * Declares the state behind a public playlist view: the fetched titles, the filter settings and a
 * pager over the result. Views read the getters again after each changed(), which carries no
 * details of what changed.
 */
#pragma once

#include "core/ClientPaging.h"
#include "core/MediaCard.h"

#include <QFuture>
#include <QList>
#include <QObject>

namespace lists {

class PlaylistService;

// All titles of one public playlist, filtered, sorted and paged by ten on the
// client. Loaded without a login check.
class PublicPlaylistController : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 10;
    // The service is borrowed: the controller calls it but does not delete it.
    struct Dependencies {
        PlaylistService* service = nullptr;
    };
    PublicPlaylistController(qint64 playlistId, Dependencies deps, QObject* parent = nullptr);

    qint64 playlistId() const { return playlistId_; }
    const QList<MediaCard>& allItems() const { return allItems_; }
    // These are the titles left after filtering, across all pages; visiblePageItems() gives the
    // current page alone.
    const QList<MediaCard>& visibleItems() const { return list_.items(); }
    bool loading() const { return loading_; }
    const QString& sortLabel() const { return sortLabel_; }
    const QString& genre() const { return genre_; }
    int minImdb() const { return minImdb_; }
    int page() const { return list_.page(); }

    QFuture<void> loadPublicPlaylist();
    void setPlaylistSort(const QString& label);
    // An empty genre means all ("همه").
    void setPlaylistFilter(const QString& genre, int minImdb);
    // Kept within 1..tenItemPageCount().
    void goToFilteredListPage(int page);
    // Counts pages of the filtered list, so 25 matching titles make 3 pages.
    int totalPages() const { return list_.totalPages(); }
    int tenItemPageCount() const { return totalPages(); }
    QList<MediaCard> visiblePageItems() const;

Q_SIGNALS:
    void changed();

private:
    void applyPlaylistFilters();

    Dependencies deps_;
    qint64 playlistId_;
    // Kept unfiltered, so that loosening a filter can bring titles back.
    QList<MediaCard> allItems_;
    bool loading_ = true;
    QString sortLabel_;
    QString genre_;
    int minImdb_ = 0;
    ClientPager<MediaCard> list_{kPageSize};
};

}  // namespace lists
