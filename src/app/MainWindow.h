#pragma once

#include "app/MainWindowPlacement.h"

#include <QPointer>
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
