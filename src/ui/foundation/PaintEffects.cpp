#include "ui/foundation/PaintEffects.h"

#include <algorithm>
#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QtMath>

QPixmap blurredPixmap(const QPixmap& source, qreal sigma) {
    if (source.isNull() || sigma <= 0) return source;
    // Beyond its edges the picture goes on with its edge pixels, as the larger picture it was cut from
    // would: an opaque picture stays opaque to its edges instead of fading into the nothing around it,
    // through which what lies under it would show.
    const qreal dpr = source.devicePixelRatio();
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    bool opaque = true;
    for (int y = 0; y < image.height() && opaque; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width() && opaque; ++x) opaque = qAlpha(line[x]) == 255;
    }
    const int w = image.width(), h = image.height(), pad = qCeil(3 * sigma * dpr);
    QImage padded(w + 2 * pad, h + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&padded);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QRect(pad, pad, w, h), image);
        p.drawImage(QRect(pad, 0, w, pad), image, QRect(0, 0, w, 1));
        p.drawImage(QRect(pad, pad + h, w, pad), image, QRect(0, h - 1, w, 1));
        p.drawImage(QRect(0, 0, pad, padded.height()), padded, QRect(pad, 0, 1, padded.height()));
        p.drawImage(QRect(pad + w, 0, pad, padded.height()), padded, QRect(pad + w - 1, 0, 1, padded.height()));
    }
    QGraphicsScene scene;
    auto* item = new QGraphicsPixmapItem(QPixmap::fromImage(padded));
    auto* blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(sigma * dpr * 2.5);
    blur->setBlurHints(QGraphicsBlurEffect::PerformanceHint);
    item->setGraphicsEffect(blur);
    scene.addItem(item);
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    {
        QPainter p(&out);
        scene.render(&p, QRectF(out.rect()), QRectF(pad, pad, w, h));
    }
    // The blur's far reach still takes in a little of the nothing beyond the margin: an opaque picture's
    // blur is made opaque again, each pixel keeping the colour its weights give it.
    if (opaque) {
        out = out.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < w; ++x) line[x] |= 0xff000000u;
        }
    }
    QPixmap result = QPixmap::fromImage(out);
    result.setDevicePixelRatio(dpr);
    return result;
}

void paintSoftShadow(QPainter& p, const QRectF& rect, qreal radius, const QColor& color, qreal blur, QPointF offset) {
    p.save();
    p.setPen(Qt::NoPen);
    const int steps = qMax(1, qRound(blur / 2));
    for (int i = steps; i >= 1; --i) {
        const qreal grow = blur * i / steps;
        QColor c = color;
        c.setAlphaF(color.alphaF() / steps * 0.9);
        p.setBrush(c);
        p.drawRoundedRect(rect.translated(offset).adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2), radius + grow / 2,
                          radius + grow / 2);
    }
    p.restore();
}

double roundToPhysicalPixels(double logical, double dpr) {
    if (dpr <= 0) dpr = 1;
    return qRound(logical * dpr) / dpr;
}

void fillVeil(QPainter& p, const QRect& rect, const QColor& color) {
    // Up to 95 device rows stay on the painting thread.
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const int band = std::max(1, int(64 / std::max<qreal>(1.0, ratio)));
    for (int top = rect.top(); top <= rect.bottom(); top += band)
        p.fillRect(QRect(rect.left(), top, rect.width(), std::min(band, rect.bottom() - top + 1)), color);
}
