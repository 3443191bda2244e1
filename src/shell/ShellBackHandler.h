#pragma once

#include <QFuture>
#include <QPointer>
#include <functional>

class MainShellController;

// The shell's back request: close what is open, else pop one page, else ask
// whether to leave the application.
class ShellBackHandler {
public:
    struct Hooks {
        std::function<bool()> nestedCanPop;            // false when there is no nested navigator
        std::function<void()> popNested;
        std::function<QFuture<bool>()> confirmExitApp; // the exit dialog's answer
        std::function<void()> quitApplication;
    };

    // `context` stands for the shell in the view tree: once it is gone a pending
    // exit question is dropped.
    ShellBackHandler(MainShellController* shellController, QObject* context, Hooks hooks);

    bool canGoBack() const;
    // Always answers true.
    QFuture<bool> handleShellBack();
    QFuture<bool> confirmExitApp();

private:
    QPointer<MainShellController> shellController_;
    QPointer<QObject> context_;
    Hooks hooks_;
};
