#pragma once

#include <functional>
#include <QFuture>
#include <QObject>
#include <QPointer>

class QWidget;

namespace shell {

// The window's close button asks the question Escape asks at a root tab: the
// close is held back, `confirm` asks, and only "بله" runs `quit`. A close the
// client makes itself (after allowClose) and a close while the desktop session
// ends pass at once, so neither a confirmed exit nor a logout of the desktop waits
// for a question.
class WindowCloseGuard : public QObject {
public:
    WindowCloseGuard(QWidget* shell, std::function<QFuture<bool>()> confirm, std::function<void()> quit);

    // The next close of the window goes through (the user already said yes).
    void allowClose() { allowed_ = true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ask();

    QPointer<QWidget> shell_;
    std::function<QFuture<bool>()> confirm_;
    std::function<void()> quit_;
    bool allowed_ = false;
    bool asking_ = false;
};

}  // namespace shell
