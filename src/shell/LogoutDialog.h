#pragma once

#include <functional>
#include <QFuture>
#include <QWidget>

namespace shell {

// "خروج از حساب": "خیر" closes it; "بله" closes it and then runs `onConfirm`.
class LogoutDialog : public QWidget {
    Q_OBJECT
public:
    explicit LogoutDialog(std::function<QFuture<void>()> onConfirm, QWidget* parent = nullptr);

    // Shows the dialog over the window of `anyWidget`; completes when it has
    // closed (and, after "بله", when `onConfirm` has finished).
    static QFuture<void> show(QWidget* anyWidget, std::function<QFuture<void>()> onConfirm);

private:
    std::function<QFuture<void>()> onConfirm_;
};

}  // namespace shell
