#pragma once

#include <functional>
#include <QFuture>
#include <QPointer>
#include <QWindow>

namespace player {

// Full screen of the client's window for the player: the window service's
// setWindowFullscreen. Remembers whether the window was maximised so that
// leaving full screen maximises it again.
class WindowFullscreen {
public:
    struct Options {
        int settleMs = 150;  // wait after each window state change
        // The window to switch; by default the focused one, else the first visible top-level window.
        std::function<QWindow*()> window;
        // Whether the window manager is usable (initialising it when needed).
        std::function<bool()> ensureWindowManager;
    };

    // The process's one instance; the start-up points it at the main window.
    static WindowFullscreen& instance();
    explicit WindowFullscreen(Options options);
    // Empty members keep their defaults.
    void setOptions(Options options);
    virtual ~WindowFullscreen() = default;

    // The window's full-screen state afterwards; false (logged as
    // "WINDOW FULLSCREEN FAILED: ") when there is no window or the manager is not usable.
    virtual QFuture<bool> setWindowFullscreen(bool enter);
    bool wasMaximized() const { return wasMaximized_; }

private:
    Options options_;
    bool wasMaximized_ = false;  // the one record of the state to restore
    int entering_ = 0;  // requests to enter still settling
};

}  // namespace player
