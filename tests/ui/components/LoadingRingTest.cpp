#include "support/SettledWindow.h"
#include "support/TestSupport.h"
#include "ui/components/LoadingViews.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QTest>

namespace {
// Pixels of `image` inside `r` that are clearly lighter than the red behind them.
int lightPixels(const QImage& image, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGreen(image.pixel(x, y)) > 140) ++n;
    return n;
}
}  // namespace

// A busy button shows a whole ring inside its small box, centred, instead of a blank bar.
TEST(LoadingRingTest, ABusyButtonShowsAWholeRingInItsBox) {
    QWidget window;
    auto* button = new QPushButton(&window);
    button->setStyleSheet(QStringLiteral("QPushButton{background:#D32F2F;border:none;}"));
    button->setGeometry(10, 10, 160, 46);
    auto* ring = new ButtonBusyRing(button, Qt::white);
    window.resize(180, 66);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ring->setBusy(true);
    ASSERT_TRUE(waitForSettledWindow(&window));
    ASSERT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->geometry().center(), button->rect().center());
    const QRectF drawn = ring->ringRect().adjusted(-ring->strokeWidth() / 2, -ring->strokeWidth() / 2,
                                                   ring->strokeWidth() / 2, ring->strokeWidth() / 2);
    EXPECT_TRUE(QRectF(ring->rect()).contains(drawn));
    EXPECT_GE(drawn.width(), ButtonBusyRing::kSide - 1);
    const QImage picture = window.grab().toImage();
    picture.save(testPicturePath(QStringLiteral("busy-button-ring.png")));
    const QRect onWindow(ring->mapTo(&window, QPoint(0, 0)), ring->size());
    EXPECT_GT(lightPixels(picture, onWindow), 15);
    // Resized, it stays in the middle; done, it goes.
    button->resize(100, 40);
    ASSERT_TRUE(waitForSettledWindow(&window));
    EXPECT_EQ(ring->geometry().center(), button->rect().center());
    ring->setBusy(false);
    EXPECT_FALSE(ring->isVisible());
}

// With room, the page ring keeps its full 36 px.
TEST(LoadingRingTest, ThePageRingKeepsItsSizeWhereThereIsRoom) {
    PageLoadingIndicator ring;
    ring.resize(200, 120);
    EXPECT_DOUBLE_EQ(ring.ringRect().width(), 36);
    EXPECT_DOUBLE_EQ(ring.strokeWidth(), 4);
    ring.resize(12, 12);
    EXPECT_LE(ring.ringRect().width() + ring.strokeWidth(), 12.0 + 1e-9);
}
