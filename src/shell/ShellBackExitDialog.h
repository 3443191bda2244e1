#pragma once

#include <QFuture>

class QWidget;

namespace shell {

// Asks "خروج از برنامه" over the window of `anyWidget`; answers true for
// "بله", false for "خیر" or when it closes without an answer.
QFuture<bool> showExitAppDialog(QWidget* anyWidget);

}  // namespace shell
