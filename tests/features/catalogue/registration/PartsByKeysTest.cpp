#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/categories/GenresController.h"
#include "features/catalogue/categories/GenresScreen.h"
#include "features/catalogue/categories/MediaTypeTabs.h"
#include "features/catalogue/news/NewsListController.h"
#include "features/catalogue/news/NewsScreens.h"
#include "ui/components/KeyboardFocus.h"

#include <functional>
#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>

using namespace catalogue;

namespace {

// The catalogue's switches of several parts, opened by their routes and driven by keys alone.
class PartsByKeysTest : public CatalogueTest {
protected:
    void activate(Harness& h) {
        KeyboardFocus::install();
        h.window->activateWindow();
        QApplication::setActiveWindow(h.window.get());
        EXPECT_TRUE(waitForSettledWindow(h.window.get()));
    }
    static void press(Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QWidget* window = focus->window();
        QTest::keyClick(focus, key);
        EXPECT_TRUE(waitForSettledWindow(window));
    }
    // Tab from the page's start until `control` has the focus.
    static void tabTo(Harness& h, const std::function<QWidget*()>& control) {
        for (int i = 0; i < 60 && QApplication::focusWidget() != control(); ++i) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : h.window.get(), Qt::Key_Tab);
            QCoreApplication::sendPostedEvents();
        }
        ASSERT_EQ(QApplication::focusWidget(), control()) << "Tab never reached the switch";
    }
    // Whether the ring shows, centred in the part `rect` (control coordinates) of `control`.
    static bool ringOn(Harness& h, QWidget* control, const QRectF& rect) {
        QWidget* ring = KeyboardFocus::ringOf(h.window.get());
        if (!ring || !ring->isVisible()) return false;
        const QRect part(control->mapTo(h.window.get(), rect.toRect().topLeft()), rect.toRect().size());
        return part.contains(ring->geometry().center());
    }
};

// Tab lands on the bar with the ring on its right part; Left walks the parts right to
// left, Right back; Enter picks the ringed part, so anime is reached.
TEST_F(PartsByKeysTest, TheMediaTypeBarIsWalkedPartByPartRightToLeft) {
    Harness h(QSize(1400, 1000));
    activate(h);
    auto* screen = qobject_cast<GenresScreen*>(openRoute(h, routes::category));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !screen->controller()->loading(); }));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    MediaTypeTabs* tabs = screen->tabs();
    tabTo(h, [&] { return tabs; });
    ASSERT_TRUE(waitUntil([&] { return ringOn(h, tabs, tabs->partRect(0)); })) << "the ring is not on the first part";
    press(Qt::Key_Left);
    EXPECT_TRUE(waitUntil([&] { return ringOn(h, tabs, tabs->partRect(1)); }));
    press(Qt::Key_Left);
    EXPECT_TRUE(waitUntil([&] { return ringOn(h, tabs, tabs->partRect(2)); }));
    press(Qt::Key_Left);  // the last part stays
    EXPECT_TRUE(ringOn(h, tabs, tabs->partRect(2)));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return screen->controller()->selectedTypeKey() == QStringLiteral("anime"); }))
        << screen->controller()->selectedTypeKey().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !screen->controller()->loading(); }));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    press(Qt::Key_Right);
    ASSERT_EQ(QApplication::focusWidget(), tabs);
    EXPECT_TRUE(waitUntil([&] { return ringOn(h, tabs, tabs->partRect(1)); }));
    press(Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return screen->controller()->selectedTypeKey() == QStringLiteral("series"); }))
        << screen->controller()->selectedTypeKey().toStdString();
}

// The news page's two halves: the ring starts on the right one, Left moves it to the
// left one and Enter picks that category, not the other.
TEST_F(PartsByKeysTest, TheNewsCategoryHalvesAreWalkedByArrows) {
    Harness h(QSize(1400, 1000));
    activate(h);
    auto* news = qobject_cast<NewsScreen*>(openRoute(h, routes::news));
    ASSERT_NE(news, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !news->controller()->loading() && !news->cards().isEmpty(); }));
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    const QString first = news->controller()->category();
    auto halves = [&] { return news->categoryArea(QString()); };
    ASSERT_NE(halves(), nullptr);
    tabTo(h, halves);
    QWidget* control = halves();
    const QRectF right(control->width() / 2.0, 0, control->width() / 2.0, control->height());
    const QRectF left(0, 0, control->width() / 2.0, control->height());
    ASSERT_TRUE(waitUntil([&] { return ringOn(h, control, right); })) << "the ring is not on the right half";
    press(Qt::Key_Left);
    EXPECT_TRUE(waitUntil([&] { return ringOn(h, control, left); }));
    press(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return news->controller()->category() != first; }))
        << "Enter did not pick the ringed half";
}

}  // namespace
