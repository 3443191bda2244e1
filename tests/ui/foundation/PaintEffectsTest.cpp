#include "ui/foundation/PaintEffects.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

namespace {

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
