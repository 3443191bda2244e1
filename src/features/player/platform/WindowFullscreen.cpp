/*
 * Switches a window into or out of full screen in timed steps, since a state change takes effect
 * only once the window manager has acted on it. Each request makes one promise, asks the options
 * for a usable manager and a window, then changes the state, waits and reports the state it finds.
 * Entering records whether the window was maximised, and leaving uses that record up.
 */
#include "features/player/platform/WindowFullscreen.h"

#include "core/Log.h"

#include <QGuiApplication>
#include <QPromise>
#include <QTimer>

#include <memory>

namespace player {

namespace {
QWindow* defaultWindow() {
    if (QWindow* w = QGuiApplication::focusWindow()) return w;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->isVisible()) return w;
    return nullptr;
}

bool defaultEnsure() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::primaryScreen();
}

bool isFull(QWindow* w) { return w->windowStates() & Qt::WindowFullScreen; }
}  // namespace

WindowFullscreen& WindowFullscreen::instance() {
    static WindowFullscreen* service = new WindowFullscreen(Options{});
    return *service;
}

WindowFullscreen::WindowFullscreen(Options options) { setOptions(std::move(options)); }

// Empty functions are filled in here, so the request code can call both without checking them.
void WindowFullscreen::setOptions(Options options) {
    options_ = std::move(options);
    if (!options_.window) options_.window = defaultWindow;
    if (!options_.ensureWindowManager) options_.ensureWindowManager = defaultEnsure;
}

QFuture<bool> WindowFullscreen::setWindowFullscreen(bool enter) {
    // Shared because the steps are stored in std::function, which needs copyable captures, and a
    // QPromise can only be moved.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    auto done = [promise](bool value) {
        promise->addResult(value);
        promise->finish();
    };
    if (!options_.ensureWindowManager()) {
        done(false);
        return future;
    }
    QPointer<QWindow> window = options_.window();
    if (!window) {
        logLine(QStringLiteral("WINDOW FULLSCREEN FAILED: no window"));
        done(false);
        return future;
    }
    const int settle = options_.settleMs;
    // Each step waits for the window manager, then checks the window still exists.
    auto after = [window, settle, done](std::function<void()> step) {
        QTimer::singleShot(settle, window, [window, step, done] {
            if (!window) {
                logLine(QStringLiteral("WINDOW FULLSCREEN FAILED: the window is gone"));
                done(false);
                return;
            }
            step();
        });
    };
    if (enter) {
        // Already full screen: the record of the maximised state is left as the earlier request
        // set it.
        if (isFull(window)) {
            done(true);
            return future;
        }
        // A second request while the first is still on its way finds the window
        // already un-maximised: only the first one says what to come back to.
        const bool maximized = window->windowStates() & Qt::WindowMaximized;
        if (entering_ == 0) wasMaximized_ = maximized;
        ++entering_;
        // Counted down when this request's steps are over, however they end.
        auto settling = std::shared_ptr<void>(nullptr, [this](void*) { --entering_; });
        auto goFull = [window, after, done, settling] {
            window->setWindowStates((window->windowStates() & ~Qt::WindowMaximized) | Qt::WindowFullScreen);
            after([window, done, settling] { done(isFull(window)); });
        };
        // A maximised window is restored first and given time to settle, so with a wait of 150 ms
        // it answers after about 300 ms, and any other after about 150 ms.
        if (maximized) {
            window->setWindowStates(window->windowStates() & ~Qt::WindowMaximized);
            after(goFull);
        } else {
            goFull();
        }
        return future;
    }
    if (!isFull(window)) {
        done(false);
        return future;
    }
    window->setWindowStates(window->windowStates() & ~Qt::WindowFullScreen);
    // Taken and cleared in one go, so the record serves a single return from full screen.
    const bool maximize = std::exchange(wasMaximized_, false);
    after([window, maximize, done] {
        if (maximize) window->setWindowStates(window->windowStates() | Qt::WindowMaximized);
        window->requestActivate();
        // The answer is the state and not success: a window that left full screen as asked gives
        // false.
        done(isFull(window));
    });
    return future;
}

}  // namespace player
