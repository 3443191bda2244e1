/*
 * Holds the process's main window and checks that a GUI application and a screen exist. Success is
 * remembered and not checked again, while failure leaves the flag unset. The window is not owned,
 * and its pointer clears when the widget is destroyed.
 */
#include "app/MainWindow.h"

#include "core/Log.h"

#include <QGuiApplication>
#include <QWidget>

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
