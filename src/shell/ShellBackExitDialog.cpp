/*
 * Builds the exit question as a card inside a plain holder and shows it as a dialog over the given
 * widget's window. Both buttons close the overlay through the holder with a bool, which comes back
 * as the dialog's result and becomes the caller's answer.
 */
#include "shell/ShellBackExitDialog.h"

#include "ui/components/ConfirmDialogCard.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/Theme.h"

#include <QVBoxLayout>
#include <QWidget>

namespace shell {

QFuture<bool> showExitAppDialog(QWidget* anyWidget) {
    // With no window to ask over, the answer is no at once.
    if (!anyWidget || !anyWidget->window()) return QtFuture::makeReadyFuture(false);
    auto* holder = new QWidget;
    auto* card = new ConfirmDialogCard(
        QStringLiteral("خروج از برنامه"),
        QStringLiteral("مطمئنی می‌خوای از برنامه خارج بشی؟"),
        QStringLiteral("assets/icons/logout.svg"), [holder] { closeOverlayOf(holder, false); },
        [holder] { closeOverlayOf(holder, true); }, holder);
    card->setObjectName(QStringLiteral("exit-app-dialog"));
    card->fitToWindow(anyWidget->window()->width());
    auto* l = new QVBoxLayout(holder);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(card);
    DialogOptions o;
    o.barrierColor = theme::color(theme::kShade, 153);
    // A press beside the card does not count as an answer.
    o.barrierDismissible = false;
    return showDialogOver(anyWidget, holder, o).then([](const QVariant& v) { return v.isValid() && v.toBool(); });
}

}  // namespace shell
