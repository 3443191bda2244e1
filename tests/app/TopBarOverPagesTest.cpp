#include "shell/DesktopTopBar.h"
#include "shell/MainShell.h"
#include "shell/MobileBottomNav.h"
#include "shell/RootTabShell.h"
#include "support/SettledWindow.h"
#include "support/WholeClientFixture.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/TopBarMetrics.h"
#include "ui/navigation/NavController.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/Navigator.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

namespace {

QRect inWindow(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

int brightest(QRgb c) { return std::max({qRed(c), qGreen(c), qBlue(c)}); }

// The top bar over the pages of the whole client at the tablet width, where
// it stands 50 px below the window's top edge: what scrolls under it, above
// and below its row of buttons, is covered once the page is past 50 and shows
// plainly at the top, however the page was moved.
class TopBarOverPagesTest : public WholeClientTest {
protected:
    void SetUp() override {
        WholeClientTest::SetUp();
        openClient(0.05);
        ASSERT_NE(shell_ = waitForShell(), nullptr);
        window->resize(800, 900);
        ASSERT_TRUE(waitUntil([&] { return shell_->size() == QSize(800, 900) && !shell_->isDesktopLayout(); }));
        // The home page has loaded its rails: it reaches far below the window.
        ASSERT_TRUE(
            waitUntil([&] { return homeScroll() && homeScroll()->verticalScrollBar()->maximum() > 900; }, 20000));
        ASSERT_TRUE(waitForSettledWindow(window.get()));
    }

    NavController& nav() const { return AppServices::instance().navigationService->navController(); }
    shell::DesktopTopBar* bar() const { return shell_->topBar(); }

    // The home page's own scroll view: the largest one of the shown tab page.
    QAbstractScrollArea* homeScroll() const {
        QWidget* page = shell_->rootTabShell()->page(2);
        QAbstractScrollArea* best = nullptr;
        if (!page) return best;
        for (QAbstractScrollArea* a : page->findChildren<QAbstractScrollArea*>())
            if (a->isVisible() && (!best || a->width() * a->height() > best->width() * best->height())) best = a;
        return best;
    }
    int offset() const { return homeScroll()->verticalScrollBar()->value(); }

    // Turns the wheel over the page's middle, down or up, until `there` holds of the page's offset.
    void wheelUntil(bool down, const std::function<bool(int)>& there) {
        const QPoint at(window->width() / 2, window->height() / 2);
        for (int turn = 0; turn < 60 && !there(offset()); ++turn) {
            const int before = offset();
            wheelAt(window.get(), at, down ? -120 : 120);
            ASSERT_TRUE(waitUntil([&] { return offset() != before; }, 5000))
                << "a turn of the wheel did not move the page from " << before;
        }
        ASSERT_TRUE(there(offset())) << "the page stands at " << offset();
    }

    // The bar's strips above and below its row of buttons (the row itself holds them), in the window.
    QList<QRect> strips() const {
        const QRect barRect = inWindow(bar());
        const int top = qRound(topBarTopPadding(false, window->devicePixelRatioF()));
        return {QRect(barRect.left(), barRect.top(), barRect.width(), top),
                QRect(barRect.left(), barRect.top() + top + 50, barRect.width(), barRect.height() - top - 50)};
    }

    // Once the bar has settled: the window's picture and the page's own under the bar, taken one right after
    // the other so that nothing moves between them.
    void grabBoth(QImage& seen, QImage& page) {
        ASSERT_TRUE(waitForSettledWindow(window.get()));
        seen = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QWidget* nested = shell_->nestedNavigator();
        page = nested->grab(QRect(nested->mapFrom(window.get(), QPoint(0, 0)), window->size()))
                   .toImage()
                   .convertToFormat(QImage::Format_RGB32);
    }

    // Past 50 the bar's own background lies over both strips: the page's black at 82 % over its blurred
    // picture, never brighter than that allows where the page under it shows bright colours, and without
    // an edge of the page.
    void expectCovered(const char* how) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(waitUntil([&] { return nav().scrolledPast50() && bar()->backgroundValue() == 1.0; }, 5000))
            << "the bar did not darken at offset " << offset();
        QImage seen, page;
        grabBoth(seen, page);
        const int ceiling = qRound(0.82 * qRed(theme::kBackground) + 0.18 * 255) + 8;
        int brightUnder = 0, brightShown = 0, all = 0;
        for (const QRect& strip : strips())
            for (int y = strip.top(); y <= strip.bottom(); ++y)
                for (int x = strip.left(); x <= strip.right(); ++x) {
                    ++all;
                    if (brightest(page.pixel(x, y)) > ceiling + 40) ++brightUnder;
                    if (brightest(seen.pixel(x, y)) > ceiling) ++brightShown;
                }
        int sharpest = 0;
        for (const QRect& strip : strips())
            for (int y = strip.top(); y <= strip.bottom(); ++y)
                for (int x = strip.left(); x < strip.right(); ++x)
                    sharpest = std::max(sharpest, std::abs(qGray(seen.pixel(x, y)) - qGray(seen.pixel(x + 1, y))));
        // Blurred with strength 10 and darkened, nothing of the page keeps an edge: a sharp step would be the
        // page showing through the backdrop (its blur faded into the nothing beyond the strip's edges).
        EXPECT_LE(sharpest, 3) << "the page shows sharp through the bar at offset " << offset();
        seen.save(testPicturePath(QStringLiteral("top-bar-covered-%1.png").arg(QLatin1String(how))));
        EXPECT_GT(brightUnder, all / 20) << "the page under the bar shows too little to tell";
        EXPECT_EQ(brightShown, 0) << brightShown << " of " << all << " pixels of the strips show the page at offset "
                                  << offset();
    }

    // At the top the bar paints nothing: both strips show exactly the page under them.
    void expectClear(const char* how) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(waitUntil([&] { return !nav().scrolledPast50() && bar()->backgroundValue() == 0.0; }, 5000))
            << "the bar did not clear at offset " << offset();
        QImage seen, page;
        grabBoth(seen, page);
        for (const QRect& strip : strips()) EXPECT_EQ(differingPixels(seen, page, strip), 0);
    }

    QPointer<shell::MainShell> shell_;
};

TEST_F(TopBarOverPagesTest, TheBarCoversWhatScrollsUnderItHoweverThePageMoves) {
    ASSERT_NE(homeScroll(), nullptr);
    ASSERT_EQ(nav().currentPageKey(), QStringLiteral("home"));
    expectClear("at the start");

    // The wheel, turned over the page where the pointer is.
    wheelUntil(true, [](int at) { return at >= 150; });
    expectCovered("wheel");
    wheelUntil(false, [](int at) { return at == 0; });
    expectClear("wheel back");

    // The keyboard: Page Down on the page's view.
    homeScroll()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([&] { return homeScroll()->hasFocus(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    ASSERT_TRUE(waitUntil([&] { return offset() >= 150; })) << offset();
    expectCovered("page-down");

    // The scroll bar's handle dragged back up to the top.
    QScrollBar* scrollBar = homeScroll()->verticalScrollBar();
    QStyleOptionSlider option;
    option.initFrom(scrollBar);
    option.orientation = Qt::Vertical;
    option.minimum = scrollBar->minimum();
    option.maximum = scrollBar->maximum();
    option.sliderPosition = scrollBar->sliderPosition();
    option.sliderValue = scrollBar->value();
    option.pageStep = scrollBar->pageStep();
    option.singleStep = scrollBar->singleStep();
    const QRect handle =
        scrollBar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, scrollBar);
    ASSERT_FALSE(handle.isEmpty());
    QTest::mousePress(scrollBar, Qt::LeftButton, {}, handle.center());
    QTest::mouseMove(scrollBar, handle.center() - QPoint(0, handle.top() + 20));
    QTest::mouseRelease(scrollBar, Qt::LeftButton, {}, handle.center() - QPoint(0, handle.top() + 20));
    ASSERT_TRUE(waitUntil([&] { return offset() == 0; })) << offset();
    expectClear("scroll-bar drag");

    // Down again, then the home tab tapped again: the client takes the page back to the top.
    wheelUntil(true, [](int at) { return at >= 150; });
    expectCovered("before the tab tap");
    shell::MobileBottomNav* tabs = shell_->bottomNav();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->itemRect(2).center());
    ASSERT_TRUE(waitUntil([&] { return offset() == 0; })) << offset();
    expectClear("scrolled to the top");
}

}  // namespace
