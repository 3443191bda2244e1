/*
 * Resolves a back request by walking down a fixed order of things to close, and stops at the first
 * that applies. Those steps return a future that is already finished; only the exit question
 * leaves one pending. The controller and the context are weak pointers and each hook may be unset,
 * so they are checked before use.
 */
#include "shell/ShellBackHandler.h"

#include "shell/MainShellController.h"

#include <memory>
#include <QPromise>

namespace shell {

ShellBackHandler::ShellBackHandler(MainShellController* shellController, QObject* context, Hooks hooks)
    : shellController_(shellController), context_(context), hooks_(std::move(hooks)) {}

bool ShellBackHandler::canGoBack() const {
    if (shellController_ &&
        (shellController_->filterPanelOpen() || shellController_->mobileMenuOpen() ||
         shellController_->dashboardOpen()))
        return true;
    return hooks_.nestedCanPop && hooks_.nestedCanPop();
}

QFuture<bool> ShellBackHandler::confirmExitApp() {
    // Without a dialog to ask, the answer is no, so the application is not quit.
    if (!hooks_.confirmExitApp) return QtFuture::makeReadyFuture(false);
    return hooks_.confirmExitApp();
}

QFuture<bool> ShellBackHandler::handleShellBack() { return handle(false); }

QFuture<bool> ShellBackHandler::handleBackGesture() { return handle(true); }

QFuture<bool> ShellBackHandler::handle(bool gesture) {
    // The layers over the page first: the filter panel closes alone, then the menus, and
    // only then the search row the panel was opened from.
    if (shellController_ && shellController_->filterPanelOpen()) {
        shellController_->setFilterPanelOpen(false);
        return QtFuture::makeReadyFuture(true);
    }
    if (shellController_ && (shellController_->mobileMenuOpen() || shellController_->dashboardOpen())) {
        shellController_->closeMenus();
        return QtFuture::makeReadyFuture(true);
    }
    if (gesture && shellController_ && shellController_->searchOpen()) {
        // When the hook answers true, the focus has moved back and the search stays open; this
        // request is used up. Otherwise the search itself closes.
        if (hooks_.returnToSearchField && hooks_.returnToSearchField()) return QtFuture::makeReadyFuture(true);
        shellController_->setSearchOpen(false);
        return QtFuture::makeReadyFuture(true);
    }
    if (hooks_.nestedCanPop && hooks_.nestedCanPop()) {
        // A gesture lets the route answer first if that hook is set; the shell's own button pops
        // directly.
        if (gesture && hooks_.maybePopNested)
            hooks_.maybePopNested();
        else if (hooks_.popNested)
            hooks_.popNested();
        return QtFuture::makeReadyFuture(true);
    }
    if (!context_) return QtFuture::makeReadyFuture(true);

    // QPromise cannot be copied and both continuations below need it, so they share one.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> done = promise->future();
    QPointer<QObject> context = context_;
    auto quit = hooks_.quitApplication;
    confirmExitApp()
        .then(context_.data(),
              [promise, context, quit](QFuture<bool> answer) {
                  const bool yes = answer.resultCount() > 0 && answer.result();
                  if (yes && context && quit) quit();
                  // True means the request was handled, whatever the user answered.
                  promise->addResult(true);
                  promise->finish();
              })
        .onCanceled([promise] {
            promise->addResult(true);
            promise->finish();
        });
    return done;
}

}  // namespace shell
