/*
 * Turns taps on a navigation bar into menu toggles, scrolls to the top or root-tab switches, and
 * passes menu-flag changes on to the navigation. The profile tab is the long path: it checks the
 * session, may show the login screen, checks again and only then switches. That path runs as a
 * chain of futures guarded by a busy flag, and every end of it goes through one finishing function
 * that clears the flag.
 */
#include "shell/MenuOpenForwarder.h"

#include "core/Log.h"
#include "shell/MainShellController.h"

#include <exception>
#include <memory>
#include <QPromise>
#include <stdexcept>

namespace shell {

namespace {

// Rethrowing is the only way to reach the exception's type and text; the pointer must not be null.
QString describe(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return QString::fromUtf8(ex.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QFuture<void> readyVoid() {
    QPromise<void> p;
    p.start();
    p.finish();
    return p.future();
}

}  // namespace

// The flag starts from the controller's present state, so the first signal reports a real change
// only. Without a controller it stays false.
MenuOpenForwarder::MenuOpenForwarder(MainShellController* shellController, NavTabActions actions, QObject* parent)
    : QObject(parent), shellController_(shellController), actions_(std::move(actions)),
      menuOpen_(shellController && shellController->mobileMenuOpen()) {
    if (shellController)
        connect(shellController, &MainShellController::changed, this, &MenuOpenForwarder::onShellChanged);
}

void MenuOpenForwarder::onShellChanged() {
    if (!shellController_) return;
    const bool open = shellController_->mobileMenuOpen();
    if (open == menuOpen_) return;
    // Stored before the callback runs, so a nested signal with the same state stops at the check
    // above.
    menuOpen_ = open;
    if (actions_.setMenuOpen) actions_.setMenuOpen(open);
    Q_EMIT changed();
}

QFuture<void> MenuOpenForwarder::onNavTabTap(int index) {
    if (!shellController_) return readyVoid();
    // The menu item comes before the closing step below; closing first would make the toggle open
    // the menu again.
    if (index == 0) {
        shellController_->toggleMobileMenu();
        return readyVoid();
    }
    if (shellController_->mobileMenuOpen() || shellController_->dashboardOpen()) shellController_->closeMenus();
    // While a profile tap is pending, the other tabs still close the menus but do not navigate.
    if (profileTapBusy_) return readyVoid();
    if (index == 4) return onProfileTabTap();
    if (actions_.isCurrentTab && actions_.isCurrentTab(index)) {
        if (actions_.scrollCurrentPageToTop) actions_.scrollCurrentPageToTop();
        return readyVoid();
    }
    return actions_.switchRootTab ? actions_.switchRootTab(index) : readyVoid();
}

void MenuOpenForwarder::failProfileTap(const QString& error) {
    logLine(QStringLiteral("NavController: profile tap failed: ") + error);
}

namespace {

// Ends a chain step: failures of any kind go to `fail`, a dropped context to `finish`.
template <typename Fail, typename Finish>
void endChain(QFuture<void> f, Fail fail, Finish finish) {
    // The typed handler comes first to keep the message; the second takes whatever is not a
    // std::exception. A continuation whose context object is destroyed is cancelled, which ends in
    // `finish`.
    f.onFailed([fail](const std::exception& e) { fail(QString::fromUtf8(e.what())); })
        .onFailed([fail] { fail(QStringLiteral("unknown error")); })
        .onCanceled([finish] { finish(); });
}

}  // namespace

// The returned future finishes on success, on a declined login and on failure alike; errors are
// logged and not passed to the caller.
QFuture<void> MenuOpenForwarder::onProfileTabTap() {
    if (actions_.isCurrentTab && actions_.isCurrentTab(4)) {
        if (actions_.scrollCurrentPageToTop) actions_.scrollCurrentPageToTop();
        return readyVoid();
    }
    profileTapBusy_ = true;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> result = promise->future();
    // The steps may run after this object is gone, so they hold a guarded pointer, while the
    // shared promise lives as long as the callbacks do.
    QPointer<MenuOpenForwarder> self(this);
    auto finished = std::make_shared<bool>(false);
    std::function<void()> finish = [self, promise, finished] {
        // Only the first call counts; a late second one could otherwise clear the busy flag of a
        // newer tap.
        if (*finished) return;
        *finished = true;
        if (self) self->profileTapBusy_ = false;
        promise->finish();
    };
    std::function<void(QString)> fail = [self, finish](const QString& error) {
        if (self) self->failProfileTap(error);
        finish();
    };
    std::function<void()> switchTo4 = [self, finish, fail] {
        if (!self || !self->actions_.switchRootTab) return finish();
        try {
            endChain(self->actions_.switchRootTab(4).then(self.data(), [finish] { finish(); }), fail, finish);
        } catch (...) {
            fail(describe(std::current_exception()));
        }
    };
    // A closed login screen does not prove a login, so the session is asked again before
    // switching.
    auto afterLogin = [self, switchTo4, finish, fail] {
        if (!self || !self->actions_.isLoggedIn) return finish();
        endChain(self->actions_.isLoggedIn().then(self.data(),
                                                  [switchTo4, finish](bool nowLoggedIn) {
                                                      if (nowLoggedIn)
                                                          switchTo4();
                                                      else
                                                          finish();
                                                  }),
                 fail, finish);
    };
    try {
        // Thrown inside the try, so a missing session check is logged and clears the busy flag
        // like other failures.
        if (!actions_.isLoggedIn) throw std::runtime_error("no session check");
        endChain(actions_.isLoggedIn().then(this,
                                            [self, switchTo4, afterLogin, finish, fail](bool loggedIn) {
                                                if (!self) return finish();
                                                if (loggedIn) return switchTo4();
                                                if (!self->actions_.pushLoginScreen) return finish();
                                                endChain(self->actions_.pushLoginScreen().then(self.data(), afterLogin),
                                                         fail, finish);
                                            }),
                 fail, finish);
    } catch (...) {
        fail(describe(std::current_exception()));
    }
    return result;
}

}  // namespace shell
