#include "features/account/settings/SettingsFolderPicker.h"

#include "ui/foundation/ThemePalette.h"

#include <algorithm>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QListView>
#include <QPointer>
#include <QPromise>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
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

// The file list's size, type and date columns: a size or a date written with Latin units or digits alone
// ("4.50 KiB", "12/17/26 11:55 PM") reads left to right inside the right-to-left list, as paths do;
// one in Persian words keeps its own direction. Each stays on the side of its column the list puts it.
class LeftToRightColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // A few pixels to spare: a column sized to the text's rounded width would otherwise cut some dates'
    // last digit.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(8, 0);
    }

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
        // Only a shown dialog is a whole one: while it is destroyed its children's removals still pass here.
        if (event->type() != QEvent::Show && event->type() != QEvent::Resize)
            return QObject::eventFilter(watched, event);
        auto* dialog = static_cast<QFileDialog*>(parent());
        if (watched == dialog && event->type() == QEvent::Show) dress(dialog);
        fitFileList(dialog);
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr const char* kDressed = "leftToRightText";

    // The side entries' widest name and icon, as the list lays them out. On a real screen the names come
    // in after the dialog shows, as it reads the places: the width is taken again whenever they change.
    static int sideEntriesWidth(const QListView* side) {
        int widest = 0;
        for (int row = 0; side->model() && row < side->model()->rowCount(); ++row)
            widest = std::max(widest, side->sizeHintForIndex(side->model()->index(row, 0)).width());
        return widest + 2 * side->frameWidth() + 24;
    }

    // Where the detailed list cannot hold every column's text beside the side entries, the side
    // entries fold away (the folder box above still leads to each of them) and come back once there is
    // room. A very long file name alone folds nothing: its middle gives way.
    static void fitFileList(QFileDialog* dialog) {
        auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter"));
        auto* side = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
        auto* files = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!splitter || !side || !files || splitter->count() != 2 || splitter->indexOf(side) < 0) return;
        side->setMinimumWidth(sideEntriesWidth(side));
        if (!files->isVisible() || !files->property(kDressed).toBool()) return;
        const QAbstractItemView* view = files;
        QHeaderView* header = files->header();
        int needed = 2 * files->frameWidth() +
            std::max(header->sectionSizeHint(0),
                     std::min(view->sizeHintForColumn(0), files->fontMetrics().averageCharWidth() * 24));
        for (int column = 1; column < header->count(); ++column)
            if (!header->isSectionHidden(column)) needed += header->sectionSize(column);
        if (files->verticalScrollBar()->isVisible()) needed += files->verticalScrollBar()->width();
        const int at = splitter->indexOf(side);
        QList<int> sizes = splitter->sizes();
        const int room = sizes[0] + sizes[1];
        const int sideWidth = std::max(side->minimumWidth(), sizes[at]);
        const int wanted = room - sideWidth < needed ? 0 : sideWidth;
        if (sizes[at] == wanted) return;
        splitter->setCollapsible(at, true);
        sizes[at] = wanted;
        sizes[1 - at] = room - sizes[at];
        splitter->setSizes(sizes);
    }

    void dress(QFileDialog* dialog) {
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
            for (int column : {1, 2, 3}) files->setItemDelegateForColumn(column, delegate);
            // Each column as wide as its widest shown text and its title; the name takes what is left.
            // Qt's own widths are a guess made before the folder is read and in another font.
            QHeaderView* header = files->header();
            header->setStretchLastSection(false);
            header->setSectionResizeMode(QHeaderView::ResizeToContents);
            header->setSectionResizeMode(0, QHeaderView::Stretch);
            QObject::connect(header, &QHeaderView::sectionResized, this, [dialog] { fitFileList(dialog); });
            files->installEventFilter(this);
            files->setProperty(kDressed, true);
        }
        if (auto* side = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
            side && side->model() && !side->property(kDressed).toBool()) {
            const auto refit = [dialog] { fitFileList(dialog); };
            QObject::connect(side->model(), &QAbstractItemModel::dataChanged, this, refit);
            QObject::connect(side->model(), &QAbstractItemModel::rowsInserted, this, refit);
            QObject::connect(side->model(), &QAbstractItemModel::modelReset, this, refit);
            side->setProperty(kDressed, true);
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
