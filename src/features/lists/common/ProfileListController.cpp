/*
 * Keeps the loading, error and sending flags of a profile list and emits changed() whenever it
 * sets one.
 */
#include "features/lists/common/ProfileListController.h"

#include "core/Session.h"
#include "features/account/profile/ProfileService.h"

namespace lists {

ProfileListController::ProfileListController(Dependencies deps, QObject* parent)
    : QObject(parent), deps_(std::move(deps)) {
    // Filled in here so that canAsk() can call it unchecked: calling an empty std::function
    // throws.
    if (!deps_.isLoggedIn) deps_.isLoggedIn = [] { return hasSessionToken(); };
}

bool ProfileListController::canAsk() const { return deps_.isLoggedIn() && deps_.profile; }

void ProfileListController::endLoading() {
    loading_ = false;
    Q_EMIT changed();
}

void ProfileListController::showLoadingAgain() {
    loading_ = true;
    error_ = false;
    Q_EMIT changed();
}

void ProfileListController::setSubmitting(bool on) {
    submitting_ = on;
    Q_EMIT changed();
}

}  // namespace lists
