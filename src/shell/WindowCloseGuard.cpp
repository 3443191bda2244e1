/*
 * Watches the close events of the whole application and holds back the one for the shell's window
 * until the question is answered. A yes sets allowed_ before quit_ runs, so a close that quitting
 * brings about is not asked about again.
 */
#include "shell/WindowCloseGuard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWidget>

namespace shell {

WindowCloseGuard::WindowCloseGuard(QWidget* shell, std::function<QFuture<bool>()> confirm, std::function<void()> quit)
    : QObject(shell), shell_(shell), confirm_(std::move(confirm)), quit_(std::move(quit)) {
    // The shell's window changes when the shell is placed; the application sees every window's close.
    qApp->installEventFilter(this);
}

bool WindowCloseGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Close || !shell_ || watched != shell_->window()) return false;
    if (allowed_ || qApp->isSavingSession() || !shell_->window()->isVisible()) return false;
    // Ignoring the event keeps the window open, and returning true keeps it from the window's own
    // handler.
    event->ignore();
    ask();
    return true;
}

void WindowCloseGuard::ask() {
    // Another close while the question is open is held back too, but opens no second dialog.
    if (asking_ || !confirm_) return;
    asking_ = true;
    confirm_()
        .then(this,
              [this](QFuture<bool> answer) {
                  asking_ = false;
                  if (answer.resultCount() == 0 || !answer.result()) return;
                  allowClose();
                  if (quit_) quit_();
              })
        .onCanceled(this, [this] { asking_ = false; });
}

}  // namespace shell
