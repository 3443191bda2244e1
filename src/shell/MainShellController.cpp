/*
 * Holds the open flags and drives the slides of the two menus. Flags flip at once while the slides
 * run on, so a panel can still be moving after its flag says closed. Each setter, toggle and close
 * ends with changed(), even when the value stayed the same.
 */
#include "shell/MainShellController.h"

#include "shell/MainShellTimings.h"
#include "ui/foundation/ShellAnimationController.h"

namespace shell {

MainShellController::MainShellController(QObject* parent)
    : QObject(parent), mobileMenuController_(new ShellAnimationController(mainShellTimings().menuSlideMs, 0.0, this)),
      dashboardController_(new ShellAnimationController(mainShellTimings().menuSlideMs, 0.0, this)) {}

MainShellController::~MainShellController() {
    // The animations are given this object as parent, so they outlive this body; stopping them
    // here ends their run while the controller is still whole.
    mobileMenuController_->stop();
    dashboardController_->stop();
}

// A curved value of 0 gives 1.5, 0.5 gives 0.75 and 1 gives 0.
double MainShellController::mobileMenuSlideOffset() const { return 1.5 * (1.0 - mobileMenuController_->curved()); }
double MainShellController::dashboardSlideOffset() const { return 1.5 * (1.0 - dashboardController_->curved()); }

void MainShellController::setSearchOpen(bool open) {
    searchOpen_ = open;
    Q_EMIT changed();
}

void MainShellController::setFilterPanelOpen(bool open) {
    filterPanelOpen_ = open;
    Q_EMIT changed();
}

void MainShellController::toggleDashboard() {
    dashboardOpen_ = !dashboardOpen_;
    if (dashboardOpen_) {
        dashboardController_->forward();
        // The dashboard flag is already set here, so the signal from this nested close shows the
        // final state; listeners then get a second one below.
        if (mobileMenuOpen_) closeMobileMenu();
    } else {
        dashboardController_->reverse();
    }
    Q_EMIT changed();
}

void MainShellController::toggleMobileMenu() {
    mobileMenuOpen_ = !mobileMenuOpen_;
    if (mobileMenuOpen_) {
        mobileMenuController_->forward();
        if (dashboardOpen_) closeDashboard();
    } else {
        mobileMenuController_->reverse();
    }
    Q_EMIT changed();
}

void MainShellController::closeMobileMenu() {
    mobileMenuOpen_ = false;
    mobileMenuController_->reverse();
    Q_EMIT changed();
}

void MainShellController::closeDashboard() {
    dashboardOpen_ = false;
    dashboardController_->reverse();
    Q_EMIT changed();
}

void MainShellController::closeMenus() {
    if (mobileMenuOpen_) closeMobileMenu();
    if (dashboardOpen_) closeDashboard();
    Q_EMIT changed();
}

}  // namespace shell
