/*
 * Runs the banner slider on real timers, mostly with intervals cut to tens of milliseconds, and
 * reads back its index, rotation timer, dots and empty label. The slides come from one builder
 * that gives them titles and ids but no pictures, so they name nothing to download. Waits for a
 * change poll with a wide limit, while the checks that something comes no earlier lean on the
 * short interval.
 */
#include "features/catalogue/home/HeroSlider.h"
#include "core/PlatformInfo.h"
#include "ui/components/GradientTitleChip.h"
#include "ui/components/MediaPosterCard.h"

#include "support/TestSupport.h"
#include "support/WaitsForTimers.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

using namespace catalogue;

namespace {

QList<SlideItem> slides(int n) {
    QList<SlideItem> out;
    for (int i = 0; i < n; ++i) {
        SlideItem s;
        s.id = 100 + i;
        s.title = QStringLiteral("اسلاید %1").arg(i);
        s.rating = "7.1";
        out.append(s);
    }
    return out;
}

TEST(HeroSliderTest, RealIntervalsByDefault) {
    const HeroSliderTimings t;
    EXPECT_EQ(t.rotationMs, 5000);
    EXPECT_EQ(t.crossFadeMs, 500);
    EXPECT_EQ(t.dotsMs, 300);
    HeroSlider slider(slides(3));
    slider.resize(1200, 650);
    EXPECT_FALSE(slider.rotationTimer()->isActive());  // not before it is shown
    slider.show();
    EXPECT_TRUE(slider.rotationTimer()->isActive());
    EXPECT_EQ(slider.rotationTimer()->interval(), 5000);
}

TEST(HeroSliderTest, RotatesRestartsOnADotAndStopsWhileHidden) {
    // The first value is the rotation wait; the bounds of 60 and 100 ms further down are chosen
    // against its 120.
    HeroSlider slider(slides(3), HeroSliderTimings{120, 20, 20});
    slider.resize(1200, 650);
    slider.show();
    EXPECT_EQ(slider.index(), 0);
    ASSERT_TRUE(waitUntil([&] { return slider.index() == 1; }, 10000));
    ASSERT_TRUE(waitUntil([&] { return slider.index() == 2; }, 10000));
    ASSERT_TRUE(waitUntil([&] { return slider.index() == 0; }, 10000));  // the last is followed by the first

    // A dot tap shows that slide at once and restarts the full wait: tapped late in a wait.
    ASSERT_TRUE(waitUntil([&] { return slider.index() != 2 && slider.rotationTimer()->remainingTime() < 60; }, 10000));
    const int before = slider.index();
    const QRectF dot = slider.dots()->dotRects().at(2);
    QElapsedTimer sinceTap;
    sinceTap.start();
    tapAt(slider.dots(), dot.center());
    EXPECT_EQ(slider.index(), 2);
    EXPECT_NE(before, 2);
    // Fewer than 60 of the 120 ms were left before the tap, so 100 or more now can only come from
    // a restarted timer.
    EXPECT_GE(slider.rotationTimer()->remainingTime(), 100);
    // The old tick was due sooner than a whole interval after the tap: the next slide comes no earlier.
    ASSERT_TRUE(waitUntil([&] { return slider.index() != 2; }, 10000));
    EXPECT_GE(sinceTap.elapsed(), 100);
    EXPECT_EQ(slider.index(), 0);  // the last is followed by the first

    slider.hide();
    EXPECT_FALSE(slider.rotationTimer()->isActive());
    const int hiddenAt = slider.index();
    // A whole interval passes while hidden, so a timer still running would have moved the index.
    waitPastIntervals(120);
    EXPECT_EQ(slider.index(), hiddenAt);
    slider.show();
    EXPECT_TRUE(slider.rotationTimer()->isActive());
}

TEST(HeroSliderTest, OneSlideNoSlideAndPictures) {
    HeroSlider one(slides(1), HeroSliderTimings{30, 10, 10});
    one.show();
    waitPastIntervals(30);
    EXPECT_EQ(one.index(), 0);
    // The timer runs for a single slide too; the slide after the last is the first, so the index
    // stays 0.
    EXPECT_TRUE(one.rotationTimer()->isActive());

    HeroSlider none({});
    none.show();
    // Without slides there is no timer at all, so callers must expect null here.
    EXPECT_EQ(none.rotationTimer(), nullptr);
    ASSERT_NE(none.emptyLabel(), nullptr);
    EXPECT_EQ(none.emptyLabel()->text(), QStringLiteral("اطلاعاتی یافت نشد"));
    EXPECT_EQ(none.height(), HeroSlider::kEmptyHeight);

    SlideItem s;
    s.image = "http://x/poster.jpg";
    EXPECT_EQ(HeroSlider::pictureOf(s), "http://x/poster.jpg");
    s.backdrop = "http://x/wide.jpg";
    // The backdrop wins once both are set; the image is only the fallback.
    EXPECT_EQ(HeroSlider::pictureOf(s), "http://x/wide.jpg");
}

}  // namespace
