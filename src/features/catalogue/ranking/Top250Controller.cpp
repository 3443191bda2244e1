/*
 * Loads the ranked list at construction and again on each loadTop250(), and hands it to the pager
 * that cuts it into pages. The flags are set before changed() goes out, so listeners read the new
 * state.
 */
#include "features/catalogue/ranking/Top250Controller.h"

#include "core/ClientPaging.h"
#include "features/catalogue/media/MediaService.h"

#include <QPointer>

namespace catalogue {

Top250Controller::Top250Controller(MediaType type, MediaService* media, QObject* parent)
    : QObject(parent), type_(type), media_(media) {
    loadTop250();
}

int Top250Controller::totalPages() const { return list_.totalPages(); }
QList<Top250Item> Top250Controller::pageItems() const { return list_.pageItems(); }

void Top250Controller::loadTop250() {
    loading_ = true;
    error_ = false;
    // During construction nobody is connected yet, so a screen has to read loading() for itself.
    Q_EMIT changed();
    QPointer<Top250Controller> self(this);
    media_->fetchTop250(type_)
        .then(this,
              [self](const QList<Top250Item>& items) {
                  if (!self) return;
                  self->list_.setItems(items);
                  self->list_.firstPage();
                  self->loading_ = false;
                  Q_EMIT self->changed();
              })
        .onFailed(this, [self] {
            if (!self) return;
            // A failed reload drops the earlier rows too.
            self->list_.clear();
            self->loading_ = false;
            self->error_ = true;
            Q_EMIT self->changed();
        });
}

void Top250Controller::setPage(int n) {
    // No signal when the pager turns the number down.
    if (!list_.setPage(n)) return;
    Q_EMIT changed();
}

}  // namespace catalogue
