#pragma once

// Placing and showing the client's one top-level window. Qt Widgets alone: the launcher shows the
// window's first frame with these before the rest of the client is loaded.

#include <functional>
#include <QFuture>
#include <QSize>
#include <QString>

class QScreen;
class QWidget;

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
// The icon from the compiled-in asset kWindowIconAsset; nothing while the asset is not loaded.
void setWindowIcon(QWidget* window);
// The screen a window is centred on: the one holding the pointer, else the primary.
QScreen* screenForCentering();
// Runs `step` once `widget` has painted for the first time, right after that frame; never when the
// widget is gone first.
void runAfterFirstPaint(QWidget* widget, std::function<void()> step);
