/*
 * Checks two sides of how the client fits into a desktop: Qt's own menus and dialogs appear in
 * Persian, and the running application's identity matches its desktop entry. The translation tests
 * share a fixture that installs Qt's translator and takes it out again, while the identity test
 * puts the application name back by itself, because both are global to the process.
 */
#include "app/AppIdentity.h"
#include "app/QtTranslations.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTranslator>

namespace {

// One character from the Arabic block, which holds the Persian letters, is enough. Mixed text such
// as a Persian label with a Latin shortcut therefore passes, while "Copy" does not.
bool hasPersianLetters(const QString& text) {
    static const QRegularExpression arabicScript(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
    return text.contains(arabicScript);
}

// Qt's translations stay installed only for the test that asked for them.
class QtPersianTexts : public ::testing::Test {
protected:
    void SetUp() override { translator_ = installQtTranslations(*QCoreApplication::instance()); }
    void TearDown() override {
        // Null when no translation was installed. Otherwise the fixture must delete the translator
        // itself, since installing one does not pass ownership to the application.
        if (!translator_) return;
        QCoreApplication::removeTranslator(translator_);
        delete translator_;
    }
    QTranslator* translator_ = nullptr;
};

}  // namespace

TEST_F(QtPersianTexts, TextFieldContextMenuSpeaksPersian) {
    ASSERT_TRUE(translator_) << "Qt's Persian translation files are missing";
    QLineEdit field;
    field.setText(QStringLiteral("سلام"));
    // Qt leaves the deletion of this menu to the caller, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    int named = 0;
    for (QAction* action : menu->actions()) {
        // Separators carry no text and would fail the letter check.
        if (action->isSeparator()) continue;
        ++named;
        const QString text = action->text();
        EXPECT_TRUE(hasPersianLetters(text)) << text.toStdString();
        // A single Persian letter would let a half-translated label through, so the English names
        // are ruled out as well.
        EXPECT_FALSE(text.contains(QStringLiteral("Copy")) || text.contains(QStringLiteral("Paste")) ||
                     text.contains(QStringLiteral("Select All")))
            << text.toStdString();
    }
    // Keeps the loop from passing on an empty or nearly empty menu.
    EXPECT_GE(named, 5);
    // popup() returns at once, whereas exec() would block until the menu closed.
    menu->popup(QPoint(200, 200));
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
    EXPECT_TRUE(menu->grab().save(testPicturePath(QStringLiteral("qt_text_field_menu.png"))));
}

TEST_F(QtPersianTexts, FileDialogSpeaksPersian) {
    ASSERT_TRUE(translator_);
    QFileDialog dialog(nullptr, QStringLiteral("انتخاب پوشه"), QDir::tempPath());
    // A native dialog is drawn by the platform and would offer no Qt buttons to inspect. The
    // option has to be set before the dialog is shown.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.resize(760, 480);
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return dialog.isVisible(); }));
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_TRUE(buttons);
    const auto pushButtons = buttons->findChildren<QPushButton*>();
    // Without this, a button box with no buttons would pass the loop unchecked.
    ASSERT_FALSE(pushButtons.isEmpty());
    for (QPushButton* button : pushButtons) {
        EXPECT_TRUE(hasPersianLetters(button->text())) << button->text().toStdString();
    }
    EXPECT_TRUE(dialog.grab().save(testPicturePath(QStringLiteral("qt_folder_dialog.png"))));
}

// The window class and the desktop file name are the ones the installed desktop entry names, so the
// desktop matches the window to the entry's icon and name.
TEST(DesktopEntry, MatchesTheApplicationIdentity) {
    // applyAppIdentity changes process-wide state, so the name is kept here and put back at the
    // end for tests that run later in the same process.
    const QString saveName = QCoreApplication::applicationName();
    applyAppIdentity();
    EXPECT_EQ(QGuiApplication::desktopFileName(), kDesktopFileName);
    // Points at the entry in the source tree, so nothing has to be installed.
    const QString entryPath =
        QStringLiteral(KAVORO_SOURCE_DIR "/dist/") + kDesktopFileName + QStringLiteral(".desktop");
    QFile entry(entryPath);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly)) << entryPath.toStdString();
    const QString text = QString::fromUtf8(entry.readAll());
    // The line breaks on both sides force a match of the whole line: a longer value that merely
    // starts with the application name does not count.
    EXPECT_TRUE(
        text.contains(QStringLiteral("\nStartupWMClass=") + QCoreApplication::applicationName() + QLatin1Char('\n')));
    EXPECT_TRUE(text.contains(QStringLiteral("\nIcon=") + kDesktopFileName + QLatin1Char('\n')));
    QCoreApplication::setApplicationName(saveName);
}
