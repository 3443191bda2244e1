#include "features/catalogue/ranking/Top250Controller.h"

#include "core/ClientPaging.h"
#include "features/catalogue/media/MediaService.h"

#include <QPointer>

Top250Controller::Top250Controller(MediaType type, MediaService* media, QObject* parent)
    : QObject(parent), type_(type), media_(media) {
    loadTop250();
}

int Top250Controller::totalPages() const { return pageCountFor(items_.size(), kPageSize); }
QList<Top250Item> Top250Controller::pageItems() const { return pageSlice(items_, page_, kPageSize); }

void Top250Controller::loadTop250() {
    loading_ = true;
    error_ = false;
    Q_EMIT changed();
    QPointer<Top250Controller> self(this);
    media_->fetchTop250(type_)
        .then(this,
              [self](const QList<Top250Item>& items) {
                  if (!self) return;
                  self->items_ = items;
                  self->page_ = 1;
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

void Top250Controller::setPage(int n) {
    if (!acceptsPage(n, page_, totalPages())) return;
    page_ = n;
    Q_EMIT changed();
}
