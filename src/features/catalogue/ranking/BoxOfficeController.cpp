/*
 * Loads the box office on construction and again on each loadBoxOffice() call, emitting changed()
 * as a load starts and as it ends.
 */
#include "features/catalogue/ranking/BoxOfficeController.h"

#include "features/catalogue/media/MediaService.h"

namespace catalogue {

BoxOfficeController::BoxOfficeController(MediaService* media, QObject* parent) : QObject(parent), media_(media) {
    loadBoxOffice();
}

void BoxOfficeController::loadBoxOffice() {
    loading_ = true;
    error_ = false;
    Q_EMIT changed();
    loads_.run(
        this, media_->fetchBoxOffice(),
        [this](const QList<BoxOfficeItem>& items) {
            items_ = items;
            loading_ = false;
            Q_EMIT changed();
        },
        [this] {
            // Rows of an earlier load go too, so error() is not paired with old items().
            items_.clear();
            loading_ = false;
            error_ = true;
            Q_EMIT changed();
        });
}

}  // namespace catalogue
