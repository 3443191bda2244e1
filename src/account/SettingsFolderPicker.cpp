/*
 * Opens a directory dialog without blocking and turns its signals into one future: a selection
 * finishes the shared promise with the path, the dialog's destruction with none.
 */
#include "account/SettingsFolderPicker.h"

#include <QApplication>
#include <QFileDialog>
#include <QPromise>

QFuture<std::optional<QString>> showPlatformFolderPicker() {
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    // Non-blocking: the dialog reports through its signals, not a nested event loop.
    auto* dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [promise](const QString& path) {
        if (promise->future().isFinished()) return;
        promise->addResult(path.isEmpty() ? std::nullopt : std::optional<QString>(path));
        promise->finish();
    });
    // Cancelling emits no fileSelected, but WA_DeleteOnClose still destroys the dialog, and this
    // ends the future; after a selection the guard returns early.
    QObject::connect(dialog, &QObject::destroyed, [promise] {
        if (promise->future().isFinished()) return;
        promise->addResult(std::nullopt);
        promise->finish();
    });
    dialog->open();
    return promise->future();
}
