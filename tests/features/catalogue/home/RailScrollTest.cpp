#include "app/RegisterPages.h"

#include "features/catalogue/CatalogueHarness.h"
#include "features/catalogue/CatalogueTestFixture.h"
#include "features/catalogue/home/HeroSlider.h"
#include "features/catalogue/home/HomeController.h"
#include "features/catalogue/home/HomeFeed.h"
#include "features/catalogue/home/HomeNewsCard.h"
#include "features/catalogue/home/HomeNewsRow.h"
#include "features/catalogue/home/HomeScreen.h"
#include "features/catalogue/home/HomeTitleRow.h"
#include "features/catalogue/home/TopTenRow.h"
#include "ui/components/HorizontalRail.h"
#include "ui/foundation/AppScrollBehavior.h"
#include "ui/navigation/NavigationService.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QSet>
#include <QTest>
#include <QWheelEvent>

using namespace catalogue;

namespace {

// The home page opened by its route, with the application's scrolling, as the client runs it.
class RailScrollTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        AppScrollBehavior::install();
        registerAppPages();
    }
    HomeScreen* openHome(Harness& h) {
        auto* home = qobject_cast<HomeScreen*>(createPage(routes::home));
        EXPECT_NE(home, nullptr);
        if (!home) return nullptr;
        AppServices::instance().navigationService->pushPage(home);
        EXPECT_TRUE(waitUntil([&] { return h.top() == home && !home->controller()->loading(); }));
        EXPECT_TRUE(waitForSettledWindow(h.window.get()));
        return home;
    }
    // A left-button drag of `dx` pixels across the viewport, as a mouse makes it, then the fling's end.
    static void drag(QWidget* viewport, int dx) {
        QPoint at(viewport->width() / 2, viewport->height() / 2);
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        const int steps = 16;
        for (int i = 0; i < steps; ++i) {
            at.rx() += dx / steps;
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &move);
            pumpEvents(8);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        EXPECT_TRUE(waitUntil([&] { return QScroller::scroller(viewport)->state() == QScroller::Inactive; }, 10000));
        EXPECT_TRUE(waitForSettledWindow(viewport->window()));
    }
    // One notch of a mouse wheel (no sideways wheel, no pixel deltas) turned towards the user.
    static void wheelDown(QWidget* viewport) {
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        EXPECT_TRUE(waitForSettledWindow(viewport->window()));
    }
};

TEST_F(RailScrollTest, ADraggedRailFollowsThePointer) {
    Harness h(QSize(1400, 900));
    HomeScreen* home = openHome(h);
    ASSERT_NE(home, nullptr);
    QScrollArea* rail = home->movies()->rail()->scrollArea();
    home->scrollArea()->ensureWidgetVisible(rail);
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    QWidget* card = home->movies()->rail()->items().at(1);
    auto cardX = [&] { return card->mapTo(h.window.get(), QPoint()).x(); };
    QScrollBar* along = rail->horizontalScrollBar();
    ASSERT_GT(along->maximum(), 200);
    ASSERT_EQ(along->value(), 0);

    // At the reading start (the right), dragging towards the left has nothing to show: the rail stays.
    const int start = cardX();
    drag(rail->viewport(), -80);
    EXPECT_EQ(along->value(), 0);
    EXPECT_EQ(cardX(), start);

    // Dragging towards the right brings the cards along with the pointer.
    drag(rail->viewport(), 80);
    EXPECT_GE(along->value(), 60);
    EXPECT_GE(cardX(), start + 60);
}

TEST_F(RailScrollTest, TheWheelOverARailMovesTheRailThenThePage) {
    Harness h(QSize(1400, 900));
    HomeScreen* home = openHome(h);
    ASSERT_NE(home, nullptr);
    QScrollArea* rail = home->movies()->rail()->scrollArea();
    home->scrollArea()->ensureWidgetVisible(rail);
    ASSERT_TRUE(waitForSettledWindow(h.window.get()));
    QScrollBar* page = home->scrollArea()->verticalScrollBar();
    QScrollBar* along = rail->horizontalScrollBar();
    const int pageAt = page->value();
    wheelDown(rail->viewport());
    EXPECT_GT(along->value(), 0);
    EXPECT_EQ(page->value(), pageAt);

    // At the rail's end the wheel scrolls the page on.
    along->setValue(along->maximum());
    wheelDown(rail->viewport());
    EXPECT_EQ(along->value(), along->maximum());
    EXPECT_TRUE(waitUntil([&] { return page->value() > pageAt; }, 10000)) << pageAt << " of " << page->maximum();
}

TEST_F(RailScrollTest, HeroGenresWrapWhereNarrowAndTheDotsReadRightToLeft) {
    // The first slide with four long genres, more than a narrow window's panel holds on one line.
    const auto first = service.data("home/feed")["slide_ids"][0];
    for (auto& title : service.data("catalogue/titles")["items"])
        if (title["id"] == first)
            title["genres"] = {"علمی تخیلی فضایی", "هیجان انگیز روانشناختی", "ماجراجویی", "درام تاریخی"};
    *AppServices::instance().homeFeedCache = HomeFeedCache();  // the run's feed, loaded again with them
    for (const QSize size : {QSize(1400, 900), QSize(420, 900)}) {
        SCOPED_TRACE(size.width());
        Harness h(size);
        HomeScreen* home = openHome(h);
        ASSERT_NE(home, nullptr);
        HeroSlider* slider = home->slider();
        ASSERT_NE(slider, nullptr);
        ASSERT_TRUE(waitForSettledWindow(h.window.get()));
        const QList<QLabel*> chips = slider->findChildren<QLabel*>(QStringLiteral("hero-genre"));
        ASSERT_EQ(chips.size(), 4);
        QWidget* panel = chips.first()->parentWidget()->parentWidget();
        const QRect shown(panel->mapTo(h.window.get(), QPoint()), panel->size());
        QSet<int> lines;
        for (QLabel* chip : chips) {
            SCOPED_TRACE(chip->text().toStdString());
            const QRect r(chip->mapTo(h.window.get(), QPoint()), chip->size());
            EXPECT_GE(chip->width(), chip->sizeHint().width());  // whole words, never cut
            EXPECT_TRUE(shown.contains(r));
            lines.insert(r.top());
        }
        // The first genre at the right, the next to its left (or below, where it wraps).
        const QRect first(chips[0]->mapTo(h.window.get(), QPoint()), chips[0]->size());
        const QRect second(chips[1]->mapTo(h.window.get(), QPoint()), chips[1]->size());
        EXPECT_TRUE(second.right() < first.left() || second.top() > first.bottom());
        if (size.width() < 600) {
            EXPECT_GE(lines.size(), 2);
            savePicture(h.window.get(), "home_hero_narrow");
        }
        const QList<QRectF> dots = slider->dots()->dotRects();
        ASSERT_GE(dots.size(), 2);
        EXPECT_GT(dots[0].left(), dots[1].right());
        EXPECT_EQ(slider->index(), 0);
    }
}

}  // namespace
