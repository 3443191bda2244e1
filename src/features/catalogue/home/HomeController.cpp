#include "features/catalogue/home/HomeController.h"

#include "features/catalogue/home/HomeService.h"
#include "core/AppServices.h"

#include <QPointer>

HomeController::HomeController(HomeService* service, QObject* parent)
    : QObject(parent), service_(service ? service : &*AppServices::instance().homeService) {
    loadHomeFeed(false);
}

void HomeController::loadHomeFeed(bool force) {
    const quint64 sequence = ++sequence_;
    loading_ = true;
    error_ = false;
    Q_EMIT changed();
    QPointer<HomeController> self(this);
    service_->loadFeed(force)
        .then(this,
              [self, sequence](const HomeFeed& feed) {
                  if (!self || sequence != self->sequence_) return;
                  self->feed_ = feed;
                  self->loading_ = false;
                  Q_EMIT self->changed();
              })
        .onFailed(this, [self, sequence] {
            if (!self || sequence != self->sequence_) return;
            self->loading_ = false;
            self->error_ = true;
            Q_EMIT self->changed();
        });
}
