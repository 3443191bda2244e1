#include "features/catalogue/ranking/BoxOfficeController.h"

#include "features/catalogue/media/MediaService.h"

#include <QPointer>

namespace catalogue {

BoxOfficeController::BoxOfficeController(MediaService* media, QObject* parent) : QObject(parent), media_(media) {
    loadBoxOffice();
}

void BoxOfficeController::loadBoxOffice() {
    loading_ = true;
    error_ = false;
    Q_EMIT changed();
    QPointer<BoxOfficeController> self(this);
    media_->fetchBoxOffice()
        .then(this,
              [self](const QList<BoxOfficeItem>& items) {
                  if (!self) return;
                  self->items_ = items;
                  self->loading_ = false;
                  Q_EMIT self->changed();
              })
        .onFailed(this, [self] {
            if (!self) return;
            self->items_.clear();
            self->loading_ = false;
            self->error_ = true;
            Q_EMIT self->changed();
        });
}

}  // namespace catalogue
