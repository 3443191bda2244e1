#include "features/account/settings/SettingsFolderPicker.h"

#include "ui/foundation/ThemePalette.h"

#include <algorithm>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <QPointer>
#include <QPromise>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace account {

namespace {
// With Qt's Persian translation loaded a label's text runs right to left even in
// a left-to-right box: "/root/" would read "root/". Each text is drawn left to right. The
// direction goes with the drawing, not as bidi marks in the text: the marks' glyphs come from
// another font, whose taller line moves the text down by a pixel.
class LeftToRightTextStyle : public QProxyStyle {
public:
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole textRole) const override {
        QProxyStyle::drawItemText(painter, rect, flags | Qt::TextForceLeftToRight, pal, enabled, text, textRole);
    }
};

// The file list's size and date columns: a size or a date written with Latin units or digits alone
// ("4.50 KiB", "12/17/26 11:55 PM") reads left to right inside the right-to-left list, as paths do;
// one in Persian words keeps its own direction. Each stays on the side of its column the list puts it.
class LeftToRightColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment =
            QStyle::visualAlignment(option->direction, option->displayAlignment) | Qt::AlignAbsolute;
        option->direction = option->text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    }
};

// Qt's own dialog builds its widgets when it first shows; they are dressed then:
// paths, file patterns and the side entries (folders by path) read left to right
// inside the right-to-left dialog, and every button holds its whole label.
class QtFileDialogDress : public QObject {
public:
    explicit QtFileDialogDress(QFileDialog* dialog) : QObject(dialog) { dialog->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) dress(static_cast<QFileDialog*>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr const char* kDressed = "leftToRightText";
    static void dress(QFileDialog* dialog) {
        for (const char* name : {"lookInCombo", "fileNameEdit", "fileTypeCombo", "sidebar"})
            if (auto* w = dialog->findChild<QWidget*>(QLatin1String(name))) w->setLayoutDirection(Qt::LeftToRight);
        for (const char* name : {"lookInCombo", "fileTypeCombo"})
            if (auto* w = dialog->findChild<QWidget*>(QLatin1String(name)); w && !w->property(kDressed).toBool()) {
                auto* style = new LeftToRightTextStyle;
                style->setParent(w);
                w->setStyle(style);
                w->setProperty(kDressed, true);
            }
        // The detailed list's columns: name, size, type, date modified.
        if (auto* files = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            files && !files->property(kDressed).toBool()) {
            auto* delegate = new LeftToRightColumnDelegate(files);
            for (int column : {1, 3}) files->setItemDelegateForColumn(column, delegate);
            files->setProperty(kDressed, true);
        }
        if (auto* side = dialog->findChild<QListView*>(QStringLiteral("sidebar")); side && side->model()) {
            int widest = 0;
            for (int row = 0; row < side->model()->rowCount(); ++row)
                widest = std::max(
                    widest, side->fontMetrics().horizontalAdvance(side->model()->index(row, 0).data().toString()));
            side->setMinimumWidth(std::max(side->minimumWidth(), widest + side->iconSize().width() + 32));
        }
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            const int label = button->fontMetrics().horizontalAdvance(button->text());
            button->setMinimumWidth(std::max(button->minimumWidth(), label + 32));
        }
    }
};

// Used only by Qt's own dialog; a desktop's dialog draws itself.
void themeDialog(QFileDialog* dialog) {
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setPalette(theme::palette());
    dialog->setAutoFillBackground(true);
    new QtFileDialogDress(dialog);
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
