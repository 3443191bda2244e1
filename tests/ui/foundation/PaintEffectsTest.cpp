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

}  // namespace
