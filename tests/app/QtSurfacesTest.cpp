/*
 * Checks that widgets Qt creates by itself, namely tooltips, a field's context menu and message
 * boxes, take on the client's dark theme. The fixture applies the theme and shows a window with a
 * text field; each test brings up one surface, waits until it is visible and grabs it. The look is
 * judged by the shares of dark and light pixels, so no reference pictures are needed. One more
 * test compares menu entries drawn with and without their shortcut marker.
 */
#include "app/QtTranslations.h"
#include "app/RootApp.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QToolTip>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Grey values from 70 to 170 count as neither dark nor light, so the blurred edges of letters do
// not tip either share.
bool isDark(QRgb c) { return qGray(c) < 70; }
bool isLight(QRgb c) { return qGray(c) > 170; }

// The share of the picture's pixels that pass `test`.
double share(const QImage& picture, bool (*test)(QRgb)) {
    qint64 n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (test(picture.pixel(x, y))) ++n;
    // A null picture gives 0 instead of a division by zero, so it fails both checks in expectDark.
    return picture.isNull() ? 0 : double(n) / (qint64(picture.width()) * picture.height());
}

// What Qt draws for the client by itself wears the dark pages' look: a dark
// box with light ink, never the platform's light-yellow tooltip or white menu.
class QtSurfacesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Applied before any widget is created, so the window and field start out with the theme.
        RootApp::applyApplicationTheme();
        window = std::make_unique<QWidget>();
        window->resize(600, 400);
        field = new QLineEdit(window.get());
        field->setText(QStringLiteral("متن"));
        field->setGeometry(20, 20, 300, 40);
        window->show();
    }
    void expectDark(QWidget* surface, const QString& picture) {
        ASSERT_NE(surface, nullptr);
        const QImage shot = surface->grab().toImage();
        shot.save(testPicturePath(picture));
        // Text covers little of a box, hence the very different limits: in a picture of 200 x 50
        // px, more than 6000 of the 10000 pixels must be dark and more than 30 light.
        EXPECT_GT(share(shot, isDark), 0.6) << picture.toStdString() << " is not a dark box";
        EXPECT_GT(share(shot, isLight), 0.003) << picture.toStdString() << " shows no light ink";
    }
    std::unique_ptr<QWidget> window;
    QLineEdit* field = nullptr;
};

TEST_F(QtSurfacesTest, TooltipsAreDarkBoxesWithLightText) {
    QToolTip::showText(window->mapToGlobal(QPoint(40, 80)), QStringLiteral("راهنمای کوتاه برای این دکمه"),
                       window.get());
    QWidget* tip = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The tooltip is a top-level widget of a class private to Qt, so it can be recognised only
        // by its class name.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
        return tip != nullptr;
    }));
    expectDark(tip, QStringLiteral("qt-surface-tooltip.png"));
    QToolTip::hideText();
}

TEST_F(QtSurfacesTest, AFieldsContextMenuIsDark) {
    // The caller owns this menu. QPointer turns null if the menu is deleted early, so the wait
    // below fails instead of reading freed memory.
    QPointer<QMenu> menu = field->createStandardContextMenu();
    menu->popup(field->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(waitUntil([&] { return menu && menu->isVisible(); }));
    expectDark(menu, QStringLiteral("qt-surface-context-menu.png"));
    delete menu;
}

// In Persian the field's menu shows its entries as whole words: an entry with a shortcut letter
// ("&واگرد") is drawn exactly as the same words without one, its letter not cut off by an underline.
TEST_F(QtSurfacesTest, AFieldsContextMenuShowsWholePersianWords) {
    QTranslator* persian = installQtTranslations(*qApp);
    if (!persian) GTEST_SKIP() << "Qt's Persian translation is not installed";
    QPointer<QMenu> menu = field->createStandardContextMenu();
    // The entries got their texts when the menu was created, so the translator can go now; left
    // installed, it would change the language for later tests in the same process.
    qApp->removeTranslator(persian);
    delete persian;
    menu->popup(field->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(waitUntil([&] { return menu && menu->isVisible(); }));
    int marked = 0;
    for (QAction* action : menu->actions()) {
        const QString text = action->text();
        // Separators and hidden entries have nothing to compare.
        if (!text.contains(QLatin1Char('&')) || !menu->actionGeometry(action).isValid()) continue;
        ++marked;
        SCOPED_TRACE(text.toStdString());
        const QRect row = menu->actionGeometry(action);
        const QImage shown = menu->grab(row).toImage();
        // Only the marker is removed, and the same rectangle is grabbed again, so a difference can
        // come only from how the shortcut letter is drawn.
        action->setText(QString(text).remove(QLatin1Char('&')));
        const QImage whole = menu->grab(row).toImage();
        // Put back so that the following entries and the saved picture see the menu as it was.
        action->setText(text);
        EXPECT_EQ(differingPixels(shown, whole, shown.rect()), 0);
    }
    // Without this the test would pass on a menu where the loop had skipped everything.
    EXPECT_GT(marked, 0) << "no entry of the Persian menu has a shortcut letter";
    menu->grab().save(testPicturePath(QStringLiteral("qt-surface-context-menu-persian.png")));
    delete menu;
}

TEST_F(QtSurfacesTest, AMessageBoxIsDark) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("کاورو"), QStringLiteral("این پیام برای آزمایش است."),
                    QMessageBox::Ok, window.get());
    // show() returns at once, whereas exec() would block here until someone closed the box.
    box.show();
    ASSERT_TRUE(waitUntil([&] { return box.isVisible(); }));
    expectDark(&box, QStringLiteral("qt-surface-message-box.png"));
}

}  // namespace
