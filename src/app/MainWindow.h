#pragma once

#include <functional>
#include <QFuture>
#include <QPointer>
#include <QSize>
#include <QString>

class QWidget;

// The window manager's state: whether it is usable. One per process. (The
// maximised state before the player's full screen is WindowFullscreen's.)
class WindowService {
public:
    static WindowService& instance();

    bool windowManagerReady = false;

    // The client's one top-level window (set by main, or by tests).
    void setMainWindow(QWidget* window);
    QWidget* mainWindow() const;

    // Initialises the window manager once; true when it is usable. A failure
    // logs "WINDOW MANAGER INIT FAILED: " and the error, and the next call tries again.
    bool ensureWindowManager();

private:
    QPointer<QWidget> window_;
};

inline bool ensureWindowManager() { return WindowService::instance().ensureWindowManager(); }

inline const QString kWindowIconAsset = QStringLiteral("assets/app/kavoro.svg");

struct WindowOptions {
    bool center = true;
    QSize minimumSize{1200, 600};
    bool transparentBackground = true;
    QString title = QStringLiteral("Kavoro");
};

// Waits until the window can be shown, leaves full screen, un-maximises,
// restores a minimised window, centres it on the screen under the pointer (else
// the primary screen), applies the options, then runs `ready`.
QFuture<void> prepareMainWindow(QWidget* window, const WindowOptions& options, std::function<QFuture<void>()> ready);
// Restores a minimised window, shows it in front, focuses it and sets its icon.
QFuture<void> showMainWindow(QWidget* window);

void setWindowTitle(QWidget* window, const QString& title = QStringLiteral("Kavoro"));
// The window paints no background of its own; the root view paints the page colour.
void setWindowBackgroundTransparent(QWidget* window);
// The icon from the compiled-in asset kWindowIconAsset.
void setWindowIcon(QWidget* window);
// The screen a window is centred on: the one holding the pointer, else the primary.
class QScreen;
QScreen* screenForCentering();
