#include "ui/foundation/PaintEffects.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

// The steepest step between two neighbouring pixels of a row, in grey levels.
int steepestStep(const QImage& picture, int y) {
    int steepest = 0;
    for (int x = 0; x + 1 < picture.width(); ++x)
        steepest = std::max(steepest, std::abs(qGray(picture.pixel(x, y)) - qGray(picture.pixel(x + 1, y))));
    return steepest;
}

TEST(PaintEffects, ABlurOfStrengthTenSpreadsAnEdgeOverTensOfPixels) {
    QImage sharp(200, 60, QImage::Format_RGB32);
    sharp.fill(Qt::black);
    {
        QPainter p(&sharp);
        p.fillRect(QRect(100, 0, 100, 60), Qt::white);
    }
    const QImage blurred = blurredPixmap(QPixmap::fromImage(sharp), 10).toImage().convertToFormat(QImage::Format_RGB32);
    // A gaussian of deviation 10 climbs 255 levels by at most 255 / (sqrt(2 pi) 10), about 10, a pixel.
    EXPECT_LE(steepestStep(blurred, 30), 14);
}

// An opaque picture blurred stays opaque to its edges, each edge pixel about as it was: nothing under a
// blurred backdrop (the top bar's, a barrier's) shows through its borders.
TEST(PaintEffects, ABlurredOpaquePictureStaysOpaqueToItsEdges) {
    for (qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        QImage sharp(QSize(120, 50) * ratio, QImage::Format_RGB32);
        sharp.fill(QColor(200, 120, 40));
        QPixmap source = QPixmap::fromImage(sharp);
        source.setDevicePixelRatio(ratio);
        const QPixmap blurredSource = blurredPixmap(source, 10);
        EXPECT_EQ(blurredSource.size(), source.size());
        EXPECT_EQ(blurredSource.devicePixelRatio(), ratio);
        const QImage blurred = blurredSource.toImage();
        int faded = 0, changed = 0;
        for (int y = 0; y < blurred.height(); ++y)
            for (int x = 0; x < blurred.width(); ++x) {
                const QRgb c = blurred.pixel(x, y);
                if (qAlpha(c) < 255) ++faded;
                if (std::abs(qRed(c) - 200) > 6 || std::abs(qGreen(c) - 120) > 6 || std::abs(qBlue(c) - 40) > 6)
                    ++changed;
            }
        EXPECT_EQ(faded, 0) << "pixels let through what lies under them";
        EXPECT_EQ(changed, 0);
    }
}

struct VeilCase {
    QRect rect;
    qreal devicePixelRatio;
};

class FillVeilTest : public testing::TestWithParam<VeilCase> {};

// Filled in bands, the veil is the same picture as one fill: every row once, none twice, none left.
TEST_P(FillVeilTest, IsTheSamePictureAsOneFill) {
    const VeilCase c = GetParam();
    const QColor veil(10, 20, 30, 110);
    QImage banded(QSize(400, 300) * c.devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    banded.setDevicePixelRatio(c.devicePixelRatio);
    banded.fill(QColor(200, 180, 160));
    QImage whole = banded.copy();
    {
        QPainter p(&banded);
        fillVeil(p, c.rect, veil);
    }
    {
        QPainter p(&whole);
        p.fillRect(c.rect, veil);
    }
    EXPECT_EQ(banded, whole);
}

INSTANTIATE_TEST_SUITE_P(Rects, FillVeilTest,
                         testing::Values(VeilCase{QRect(0, 0, 400, 300), 1.0}, VeilCase{QRect(13, 7, 200, 65), 1.0},
                                         VeilCase{QRect(0, 0, 400, 300), 2.0}, VeilCase{QRect(5, 3, 390, 97), 1.5},
                                         VeilCase{QRect(0, 0, 400, 1), 3.0}, VeilCase{QRect(0, 0, 0, 0), 1.0}));

}  // namespace
