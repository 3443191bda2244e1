/*
 * Turns each feed load into flags and a changed() signal, sent when the load starts and again when
 * its result or failure is applied.
 */
#include "features/catalogue/home/HomeController.h"

#include "features/catalogue/home/HomeService.h"

namespace catalogue {

HomeController::HomeController(HomeService* service, QObject* parent) : QObject(parent), service_(service) {
    // The changed() sent from here reaches no listener yet, so an owner reads the state once after
    // connecting.
    loadHomeFeed(false);
}

void HomeController::loadHomeFeed(bool force) {
    loading_ = true;
    error_ = false;
    Q_EMIT changed();
    loads_.run(
        this, service_->loadFeed(force),
        [this](const HomeFeed& feed) {
            feed_ = feed;
            loading_ = false;
            Q_EMIT changed();
        },
        [this] {
            loading_ = false;
            error_ = true;
            Q_EMIT changed();
        });
}

}  // namespace catalogue
