/*
 * Holds the state behind a people list: sort order, loading and error flags, and the loaded
 * people, which are paged on the client. Each load signals a change when it starts and when it
 * ends; turning a page signals too but sends no request.
 */
#include "features/catalogue/artists/ArtistsListController.h"

#include "core/ClientPaging.h"
#include "features/catalogue/artists/ArtistsApi.h"

namespace catalogue {

ArtistsListController::ArtistsListController(QString role, ArtistsRepository* repository, QObject* parent)
    : QObject(parent), role_(std::move(role)),
      repository_(repository), sortLabels_{QStringLiteral("پیشفرض"), QStringLiteral("الفبا (A-Z)"),
                                           QStringLiteral("پر کار ترین ها")} {
    loadArtists();
}

int ArtistsListController::totalPages() const { return list_.totalPages(); }
QList<PersonRef> ArtistsListController::pageItems() const { return list_.pageItems(); }

// The labels shown to the user double as keys, so these texts must match sortLabels_ exactly; an
// unknown label falls back to "default".
QString ArtistsListController::sortWireName(const QString& label) {
    if (label == QStringLiteral("الفبا (A-Z)")) return QStringLiteral("alphabetical");
    if (label == QStringLiteral("پر کار ترین ها")) return QStringLiteral("most_works");
    return QStringLiteral("default");
}

void ArtistsListController::loadArtists() {
    loading_ = true;
    error_ = false;
    // Emitted before the request, so a view can show its spinner while the answer is awaited.
    Q_EMIT changed();
    loads_.run(
        this, repository_->fetchArtists(role_, sortWireName(sort_)),
        [this](const QList<PersonRef>& items) {
            list_.setItems(items);
            loading_ = false;
            Q_EMIT changed();
        },
        [this] {
            // Drops the people of the earlier load, so an error never stands beside an outdated
            // list.
            list_.clear();
            loading_ = false;
            error_ = true;
            Q_EMIT changed();
        });
}

void ArtistsListController::setSort(const QString& label) {
    // Choosing the current order again sends no request.
    if (label == sort_) return;
    sort_ = label;
    list_.firstPage();
    loadArtists();
}

void ArtistsListController::setPage(int n) {
    // A page number the list refuses causes no signal, and so no needless rebuild.
    if (!list_.setPage(n)) return;
    Q_EMIT changed();
}

}  // namespace catalogue
