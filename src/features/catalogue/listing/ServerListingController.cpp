/*
 * Turns a sort or filter choice into a request and pages the whole answer on the client. setSort
 * and setFilter store the choice before startLoad, which builds the request from the stored
 * fields; moving between pages sends nothing. changed() goes out when a load starts and again when
 * it ends, once the flags and the list agree.
 */
#include "features/catalogue/listing/ServerListingController.h"

#include "core/ClientPaging.h"
#include "core/MediaSort.h"
#include "features/catalogue/listing/FilterParams.h"
#include "features/catalogue/media/MediaService.h"

namespace catalogue {

ServerListingController::ServerListingController(MediaType type, QString genre, MediaService* media, QObject* parent)
    : QObject(parent), media_(media), type_(type), sort_(defaultSortLabel()), genre_(std::move(genre)) {}

void ServerListingController::setSort(const QString& label) {
    sort_ = label;
    startLoad(false);
}

void ServerListingController::setFilter(const QString& genre, int minImdb) {
    genre_ = genre.isEmpty() ? allGenresLabel() : genre;
    minImdb_ = minImdb;
    startLoad(false);
}

int ServerListingController::totalPages() const { return list_.totalPages(); }
QList<MediaCard> ServerListingController::pageItems() const { return list_.pageItems(); }

void ServerListingController::setPage(int page) {
    if (!list_.setPage(page)) return;
    Q_EMIT changed();
}

void ServerListingController::startLoad(bool force) {
    loading_ = true;
    error_ = false;
    Q_EMIT changed();
    // The old list stays readable until the answer comes; loading_ alone tells that it is
    // outdated.
    loads_.run(
        this, request(buildFilterParams(choice()), force),
        [this](const QList<MediaCard>& items) {
            list_.setItems(items);
            list_.firstPage();
            loading_ = false;
            Q_EMIT changed();
        },
        [this] {
            // Emptied so that a failed load leaves no titles of the earlier choice behind; error_
            // tells this from an answer with no titles.
            list_.clear();
            loading_ = false;
            error_ = true;
            Q_EMIT changed();
        });
}

}  // namespace catalogue
