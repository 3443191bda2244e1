/*
 * Asks for confirmation and turns the answer into a future. The card's two buttons close the
 * overlay with false or true; show() receives that as the answer and runs the confirm action only
 * on true. If the action fails, the future still finishes normally, so its caller does not learn
 * of the failure.
 */
#include "shell/LogoutDialog.h"

#include "ui/components/ConfirmDialogCard.h"
#include "ui/foundation/OverlayLayer.h"

#include <memory>
#include <QPromise>
#include <QVBoxLayout>

namespace shell {

LogoutDialog::LogoutDialog(std::function<QFuture<void>()> onConfirm, QWidget* parent)
    : QWidget(parent), onConfirm_(std::move(onConfirm)) {
    setObjectName(QStringLiteral("logout-dialog"));
    auto* card = new ConfirmDialogCard(
        QStringLiteral("خروج از حساب"),
        QStringLiteral("آیا مطمئن هستید که می‌خواهید خارج شوید؟"),
        QStringLiteral("assets/icons/logout.svg"), [this] { closeOverlayOf(this, false); },
        [this] { closeOverlayOf(this, true); }, this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(card);
    if (parent && parent->window())
        card->fitToWindow(parent->window()->width());
    else
        card->fitToWindow(480);
}

QFuture<void> LogoutDialog::show(QWidget* anyWidget, std::function<QFuture<void>()> onConfirm) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    if (!anyWidget || !anyWidget->window()) {
        promise->finish();
        return done;
    }
    auto* dialog = new LogoutDialog(onConfirm);
    // The dialog is created without a parent, so its constructor fitted the card to the fallback
    // width of 480; here it gets the real window's width.
    if (auto* card = dialog->findChild<ConfirmDialogCard*>()) card->fitToWindow(anyWidget->window()->width());
    DialogOptions o;
    showDialogOver(anyWidget, dialog, o)
        .then([promise, onConfirm](const QVariant& answer) {
            // An invalid answer, one that carries no choice, counts as a no.
            if (!(answer.isValid() && answer.toBool()) || !onConfirm) {
                promise->finish();
                return;
            }
            onConfirm().then([promise] { promise->finish(); }).onFailed([promise] { promise->finish(); });
        })
        .onCanceled([promise] { promise->finish(); });
    return done;
}

}  // namespace shell
