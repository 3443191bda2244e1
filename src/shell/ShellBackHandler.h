#pragma once

#include <functional>
#include <QFuture>
#include <QPointer>

namespace shell {

class MainShellController;

// The shell's back request: close what is open, else pop one page, else ask
// whether to leave the application.
class ShellBackHandler {
public:
    struct Hooks {
        std::function<bool()> nestedCanPop;  // false when there is no nested navigator
        std::function<void()> popNested;
        // The platform's back gesture on a page: its route may answer first
        // (a playlist page leaves with "refresh"); unset: popNested.
        std::function<void()> maybePopNested;
        std::function<QFuture<bool>()> confirmExitApp;  // the exit dialog's answer
        std::function<void()> quitApplication;
        // With the focus in the live-search results: gives it back to the search field (true).
        std::function<bool()> returnToSearchField;
    };

    // `context` stands for the shell in the view tree: once it is gone a pending
    // exit question is dropped.
    ShellBackHandler(MainShellController* shellController, QObject* context, Hooks hooks);

    bool canGoBack() const;
    // The shell's own back button: closes what is open, else pops the page
    // directly. Always answers true.
    QFuture<bool> handleShellBack();
    // Escape, Alt+Left and the mouse's back button: the filter panel, the open
    // menus and the live search close in that order, one a request, else the
    // page's own back handler runs. Always answers true.
    QFuture<bool> handleBackGesture();
    QFuture<bool> confirmExitApp();

private:
    QFuture<bool> handle(bool gesture);
    QPointer<MainShellController> shellController_;
    QPointer<QObject> context_;
    Hooks hooks_;
};

}  // namespace shell
