#include "app/MainWindowPlacement.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QPromise>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

QScreen* screenForCentering() {
    if (QScreen* s = QGuiApplication::screenAt(QCursor::pos())) return s;
    return QGuiApplication::primaryScreen();
}

void setWindowTitle(QWidget* window, const QString& title) { window->setWindowTitle(title); }

void setWindowBackgroundTransparent(QWidget* window) {
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, QColor(Qt::transparent));
    window->setPalette(pal);
    window->setAutoFillBackground(false);
}

void setWindowIcon(QWidget* window) {
    // Assets are compiled in under ":/" + their path below the repository root. The launcher's window
    // has none until the client is loaded (which sets the icon then): reading a missing icon would load
    // the picture plugins for nothing.
    const QString path = QStringLiteral(":/") + kWindowIconAsset;
    if (!QFile::exists(path)) return;
    const QIcon icon(path);
    if (!icon.isNull()) window->setWindowIcon(icon);
}

namespace {
// Runs a step right after the first event of `watched` that `isFrame` picks: the event (and the
// frame it paints) is handled first, the step right after.
class AfterFirstFrame : public QObject {
public:
    using FrameTest = std::function<bool(QObject* watched, QEvent* event)>;
    AfterFirstFrame(QObject* watched, FrameTest isFrame, std::function<void()> step)
        : QObject(watched), isFrame_(std::move(isFrame)), step_(std::move(step)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (isFrame_(watched, event)) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                step_();
                deleteLater();
            });
        }
        return false;
    }

private:
    FrameTest isFrame_;
    std::function<void()> step_;
};

QFuture<void> finishedFuture() {
    QPromise<void> p;
    p.start();
    p.finish();
    return p.future();
}

// The frame's margins around the window's contents; known once it has been shown.
QSize frameMargins(const QWidget* window) { return window->frameGeometry().size() - window->geometry().size(); }

// The screen's available area less the frame: the most the window's contents may take.
// A scaled screen's logical size is rounded: the size kept is one whose device pixels,
// rounded the way the platform rounds them, still fit the screen's own.
QSize usableSize(const QWidget* window, const QScreen* screen) {
    const QSize logical = screen->availableGeometry().size();
    const double dpr = screen->devicePixelRatio();
    const auto fitted = [dpr](int length) {
        const int device = static_cast<int>(std::floor(length * dpr + 1e-9));
        int kept = static_cast<int>(std::floor(device / dpr + 1e-9));
        while (kept > 0 && std::lround(kept * dpr) > device) --kept;
        return kept;
    };
    return QSize(fitted(logical.width()), fitted(logical.height())) - frameMargins(window);
}

// The asked minimum where the screen has room for it; on a smaller or scaled
// screen the whole available area, so that the window and its side navigation
// stay on screen and the narrower layouts take over.
void fitToScreen(QWidget* window, const QSize& minimum, const QScreen* screen) {
    const QSize usable = screen ? usableSize(window, screen).expandedTo(QSize(1, 1)) : minimum;
    const QSize fitted = minimum.boundedTo(usable);
    window->setMinimumSize(fitted);
    window->resize(window->size().expandedTo(fitted).boundedTo(usable));
}

void centerOn(QWidget* window, QScreen* screen) {
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // move() places the frame.
    const QSize frame = window->size().expandedTo(window->minimumSize()) + frameMargins(window);
    // Centred in the screen's own pixels and rounded toward the area's start: on a scaled screen a
    // logical start the platform rounds up would push the far edge a pixel past the screen's. A frame as
    // large as the area starts at its corner.
    const double dpr = screen->devicePixelRatio();
    const auto start = [dpr](int areaStart, int areaLength, int frameLength) {
        const double spare = std::floor(areaLength * dpr + 1e-9) - std::lround(frameLength * dpr);
        return areaStart + static_cast<int>(std::floor(std::max(0.0, spare) / 2 / dpr + 1e-9));
    };
    window->move(start(area.left(), area.width(), frame.width()), start(area.top(), area.height(), frame.height()));
}
}  // namespace

QFuture<void> prepareMainWindow(QWidget* window, const WindowOptions& options, std::function<QFuture<void>()> ready) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QPointer<QWidget> guard(window);
    // Ready to be shown once the event loop runs.
    QTimer::singleShot(0, window, [guard, options, ready, promise] {
        QWidget* w = guard;
        if (!w) {
            promise->finish();
            return;
        }
        w->setWindowState(w->windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
        QScreen* screen = screenForCentering();
        fitToScreen(w, options.minimumSize, screen);
        if (options.center) centerOn(w, screen);
        if (options.transparentBackground) setWindowBackgroundTransparent(w);
        setWindowTitle(w, options.title);
        QFuture<void> step = ready ? ready() : finishedFuture();
        // The frame the platform adds once the window is shown may push it
        // past a small screen's edge: fit it again with the margins now known.
        if (screen && w->isVisible() && !screen->availableGeometry().contains(w->frameGeometry())) {
            fitToScreen(w, options.minimumSize, screen);
            if (options.center) centerOn(w, screen);
        }
        step.then([promise](QFuture<void>) { promise->finish(); });
    });
    return promise->future();
}

QFuture<void> showMainWindow(QWidget* window) {
    if (!window) return finishedFuture();
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->setAttribute(Qt::WA_ShowWithoutActivating, false);
    window->show();
    window->raise();
    window->activateWindow();
    window->setFocus(Qt::ActiveWindowFocusReason);
    // Reading the icon loads every picture-format plugin: it waits for the first frame.
    QWindow* handle = window->windowHandle();
    if (!handle || handle->isExposed()) {
        setWindowIcon(window);
        return finishedFuture();
    }
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QPointer<QWidget> guard(window);
    const auto exposed = [](QObject* watched, QEvent* event) {
        return event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed();
    };
    new AfterFirstFrame(handle, exposed, [guard, promise] {
        if (guard) setWindowIcon(guard);
        promise->finish();
    });
    return promise->future();
}

void runAfterFirstPaint(QWidget* widget, std::function<void()> step) {
    const auto painted = [](QObject*, QEvent* event) { return event->type() == QEvent::Paint; };
    new AfterFirstFrame(widget, painted, std::move(step));
}
