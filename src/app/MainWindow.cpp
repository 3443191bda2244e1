#include "app/MainWindow.h"

#include "core/Log.h"
#include "ui/foundation/Theme.h"

#include <memory>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QPromise>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

WindowService& WindowService::instance() {
    static WindowService service;
    return service;
}

void WindowService::setMainWindow(QWidget* window) { window_ = window; }
QWidget* WindowService::mainWindow() const { return window_; }

bool WindowService::ensureWindowManager() {
    if (windowManagerReady) return true;
    QString error;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        error = QStringLiteral("no GUI application");
    else if (!QGuiApplication::primaryScreen())
        error = QStringLiteral("no screen");
    if (!error.isEmpty()) {
        logLine(QStringLiteral("WINDOW MANAGER INIT FAILED: ") + error);
        return false;
    }
    windowManagerReady = true;
    return true;
}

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
    // Assets are compiled in under ":/" + their path below the repository root.
    const QIcon icon(QStringLiteral(":/") + kWindowIconAsset);
    if (!icon.isNull()) window->setWindowIcon(icon);
}

namespace {
// Runs a step once the window has painted its first frame: the expose that
// paints it is handled first, the step right after.
class AfterFirstFrame : public QObject {
public:
    AfterFirstFrame(QWindow* window, std::function<void()> step) : QObject(window), step_(std::move(step)) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                step_();
                deleteLater();
            });
        }
        return false;
    }

private:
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
QSize usableSize(const QWidget* window, const QScreen* screen) {
    return screen->availableGeometry().size() - frameMargins(window);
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
    QRect frame(QPoint(0, 0), window->size().expandedTo(window->minimumSize()) + frameMargins(window));
    frame.moveCenter(area.center());
    // A frame as large as the area starts at its corner rather than above or left of it.
    frame.moveLeft(qMax(frame.left(), area.left()));
    frame.moveTop(qMax(frame.top(), area.top()));
    window->move(frame.topLeft());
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
    new AfterFirstFrame(handle, [guard, promise] {
        if (guard) setWindowIcon(guard);
        promise->finish();
    });
    return promise->future();
}
