#include "features/catalogue/detail/PosterShadow.h"
#include "features/catalogue/CatalogueTestFixture.h"
#include "ui/components/CatalogueViews.h"
#include "ui/foundation/ShadowUnderlay.h"
#include "ui/foundation/Theme.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QPalette>

using namespace catalogue;

namespace {

constexpr double kRadius = 20;

// A patch of page with the poster standing in it, in a column as narrow as the poster as on
// the desktop header (what falls outside the column is cut off either way).
struct PosterPatch {
    std::unique_ptr<QWidget> page = std::make_unique<QWidget>();
    QWidget* column = new QWidget(page.get());
    RemotePicture* poster = new RemotePicture(column);

    explicit PosterPatch(const QString& address) {
        page->resize(400, 520);
        page->setAutoFillBackground(true);
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, theme::color(theme::kBackground));
        page->setPalette(pal);
        column->setGeometry(80, 40, 240, 460);
        poster->setGeometry(0, 20, 240, 360);
        poster->setCornerRadius(kRadius);
        if (!address.isEmpty()) poster->setAddress(address);
        // Shown: a picture is asked for once it shows.
        page->show();
    }
};

// The largest difference of one colour channel between the two pictures.
int largestDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 256;
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max(
                {most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

class PosterShadowTest : public CatalogueTest {};

TEST_F(PosterShadowTest, TheKeptShadowLooksAsTheDropShadowEffectPaintedIt) {
    // A level of one channel at most, on a few pixels at the rounded corners: the effect drew the
    // poster's own edge through a picture of its own, and before its picture the poster's edge is
    // a shade lighter than the one the kept shadow is cast from.
    struct Case {
        const char* name;
        bool picture;
    };
    const Case cases[] = {{"with its picture", true}, {"before its picture", false}};
    const QString address = QString::fromStdString(service.url("/media/posters/poster02.jpg"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What the header drew before: a drop-shadow effect on the poster, blurred at every paint.
        PosterPatch effect(c.picture ? address : QString());
        auto* shadow = new QGraphicsDropShadowEffect(effect.poster);
        shadow->setBlurRadius(30);
        shadow->setOffset(0, 10);
        shadow->setColor(theme::color(theme::kShade, 150));
        effect.poster->setGraphicsEffect(shadow);
        PosterPatch kept(c.picture ? address : QString());
        addPosterShadow(kept.poster, kRadius);
        if (c.picture) {
            ASSERT_TRUE(waitUntil([&] { return effect.poster->hasPicture() && kept.poster->hasPicture(); }, 10000));
        }
        const QImage before = effect.page->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage now = kept.page->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The shadow shows at all: the page below the poster is darker than far from it.
        EXPECT_NE(now.pixel(200, 425), now.pixel(200, 515));
        EXPECT_LE(largestDifference(before, now), 1);
        // The shadow is a sibling under the poster that no press reaches.
        auto* underlay = kept.column->findChild<ShadowUnderlay*>();
        ASSERT_NE(underlay, nullptr);
        EXPECT_TRUE(underlay->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_EQ(underlay->geometry(), kept.poster->geometry().adjusted(-40, -40, 40, 40));
    }
}

TEST_F(PosterShadowTest, ThePictureFollowsTheBoxAndItsPixelRatio) {
    const QPixmap one = posterShadowPicture(QSize(240, 360), kRadius, 1.0);
    EXPECT_EQ(one.size(), QSize(320, 440));
    const QPixmap two = posterShadowPicture(QSize(190, 280), kRadius, 2.0);
    EXPECT_EQ(two.size(), QSize(540, 720));
    EXPECT_DOUBLE_EQ(two.devicePixelRatio(), 2.0);
    // Darkest just under the box's lower edge, clear at the picture's corners.
    const QImage image = one.toImage();
    EXPECT_GT(qAlpha(image.pixel(160, 40 + 360 + 5)), 60);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(319, 439)), 0);
}

}  // namespace
