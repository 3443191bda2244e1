#include "features/account/settings/SettingsFolderPicker.h"

#include "ui/foundation/Theme.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPalette>
#include <QPromise>

namespace account {

namespace {
// The page colours: light text on dark surfaces, the accent red for selection.
QPalette darkDialogPalette() {
    QPalette p;
    const QColor window(theme::color(theme::kSurface)), base(theme::color(theme::kSurfaceRaised)),
        button(theme::color(theme::kSurfaceChrome));
    const QColor text(theme::color(theme::kOnSurface)), dim(theme::color(theme::kOnSurface, 110)),
        accent(theme::color(theme::kAccent));
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = group == QPalette::Disabled;
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, off ? dim : text);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::AlternateBase, window);
        p.setColor(group, QPalette::Text, off ? dim : text);
        p.setColor(group, QPalette::PlaceholderText, dim);
        p.setColor(group, QPalette::Button, button);
        p.setColor(group, QPalette::ButtonText, off ? dim : text);
        p.setColor(group, QPalette::Highlight, accent);
        p.setColor(group, QPalette::HighlightedText, text);
        p.setColor(group, QPalette::ToolTipBase, button);
        p.setColor(group, QPalette::ToolTipText, text);
        p.setColor(group, QPalette::Light, theme::color(theme::kControl));
        p.setColor(group, QPalette::Midlight, theme::color(theme::kSurfaceHighest));
        p.setColor(group, QPalette::Mid, theme::color(theme::kSurfaceHigh));
        p.setColor(group, QPalette::Dark, theme::color(theme::kBackground));
        p.setColor(group, QPalette::Shadow, theme::color(theme::kShade));
        p.setColor(group, QPalette::Link, accent);
    }
    return p;
}
}  // namespace

namespace {
// Used only by Qt's own dialog; a desktop's dialog draws itself.
void themeDialog(QFileDialog* dialog) {
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setPalette(darkDialogPalette());
    dialog->setAutoFillBackground(true);
}
}  // namespace

QFileDialog* makeFolderPickerDialog(const QString& startFolder, QWidget* parent) {
    auto* dialog = new QFileDialog(parent);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    if (!startFolder.isEmpty()) dialog->setDirectory(startFolder);
    themeDialog(dialog);
    return dialog;
}

QFileDialog* makeImagePickerDialog(const QString& startFolder, QWidget* parent) {
    auto* dialog = new QFileDialog(parent, QStringLiteral("انتخاب عکس پروفایل"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("تصویر (*.png *.jpg *.jpeg *.webp)"));
    // A folder that is not there would open the dialog elsewhere with its name typed in.
    dialog->setDirectory(!startFolder.isEmpty() && QFileInfo(startFolder).isDir() ? startFolder : QDir::homePath());
    dialog->selectFile(QString());
    themeDialog(dialog);
    return dialog;
}

QFuture<std::optional<QString>> showPlatformFolderPicker(const QString& startFolder) {
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    QFileDialog* dialog = makeFolderPickerDialog(startFolder, QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [promise](const QString& path) {
        if (promise->future().isFinished()) return;
        promise->addResult(path.isEmpty() ? std::nullopt : std::optional<QString>(path));
        promise->finish();
    });
    QObject::connect(dialog, &QObject::destroyed, [promise] {
        if (promise->future().isFinished()) return;
        promise->addResult(std::nullopt);
        promise->finish();
    });
    dialog->open();
    return promise->future();
}

}  // namespace account
