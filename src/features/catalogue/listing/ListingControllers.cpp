/*
 * Holds the state shared by the server listings: sort, genre, minimum rating, fetched items and
 * current page. A new sort or filter starts a load, whose request() each subclass answers in its
 * own way, while paging only slices the items already fetched. Screens follow through the changed
 * signal, emitted once when a load starts and again when it ends.
 */
#include "features/catalogue/listing/ListingControllers.h"

#include "core/AppServices.h"
#include "core/ClientPaging.h"
#include "features/catalogue/listing/ListingPageSize.h"
#include "features/catalogue/media/MediaService.h"

// A null media falls back to the application's service. No load starts here, since request() is
// virtual and the subclass is not built yet; subclass constructors call load() themselves.
ServerListingController::ServerListingController(MediaType type, QString genre, MediaService* media, QObject* parent)
    : QObject(parent), media_(media ? media : &*AppServices::instance().mediaService), type_(type),
      sort_(defaultSortLabel()), genre_(std::move(genre)) {}

void ServerListingController::setSort(const QString& label) {
    sort_ = label;
    startLoad(false);
}

void ServerListingController::setFilter(const QString& genre, int minImdb) {
    // An empty genre is stored as the all-genres label, which buildFilterParams() turns into no
    // genre.
    genre_ = genre.isEmpty() ? allGenresLabel() : genre;
    minImdb_ = minImdb;
    startLoad(false);
}

// Page count and page items are worked out from the current items on each call, so no stored total
// can go stale.
int ServerListingController::totalPages() const { return pageCountFor(items_.size(), pageSize()); }
QList<MediaCard> ServerListingController::pageItems() const { return pageSlice(items_, page_, pageSize()); }

void ServerListingController::setPage(int page) {
    // A refused page changes nothing and emits nothing, which spares the screen a rebuild.
    if (!acceptsPage(page, page_, totalPages())) return;
    page_ = page;
    Q_EMIT changed();
}

// The flags are set before the signal, so a listener that reads the controller inside its slot
// already sees the loading state.
void ServerListingController::startLoad(bool force) {
    loading_ = true;
    error_ = false;
    Q_EMIT changed();
    loads_.run(
        this, request(buildFilterParams(choice()), force),
        [this](const QList<MediaCard>& items) {
            items_ = items;
            // The new list may have fewer pages than the old one, so paging starts again at the
            // first.
            page_ = 1;
            loading_ = false;
            Q_EMIT changed();
        },
        [this] {
            // Items of the earlier choice are dropped, so they cannot appear under the new sort or
            // filter.
            items_.clear();
            loading_ = false;
            error_ = true;
            Q_EMIT changed();
        });
}

// --- genre listing

GenreListingController::GenreListingController(const QString& typeKey, QString genre, MediaService* media,
                                               QObject* parent)
    : ServerListingController(typeFromKey(typeKey), std::move(genre), media, parent) {
    load();
}

MediaType GenreListingController::typeFromKey(const QString& typeKey) {
    if (typeKey == QLatin1String("movie")) return MediaType::movie;
    if (typeKey == QLatin1String("series")) return MediaType::series;
    return MediaType::anime;
}

int GenreListingController::pageSize() const {
    static ListingPageSizeSlot slot;
    return slot.value();
}

QFuture<QList<MediaCard>> GenreListingController::request(const FilterParams& params, bool) const {
    return media()->filterTitles(params);
}

// --- filtered listing

FilteredListingController::FilteredListingController(MediaType type, MediaService* media, QObject* parent)
    : ServerListingController(type, allGenresLabel(), media, parent) {
    load();
}

int FilteredListingController::pageSize() const {
    static ListingPageSizeSlot slot;
    return slot.value();
}

QFuture<QList<MediaCard>> FilteredListingController::request(const FilterParams& params, bool force) const {
    return media()->filterCached(params, force);
}
