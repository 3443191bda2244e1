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
    QGraphicsScene scene;
    auto* item = new QGraphicsPixmapItem(source);
    auto* blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(sigma * 2.5);
    blur->setBlurHints(QGraphicsBlurEffect::PerformanceHint);
    item->setGraphicsEffect(blur);
    scene.addItem(item);
    QImage out(source.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    {
        QPainter p(&out);
        scene.render(&p, QRectF(out.rect()), QRectF(0, 0, source.width(), source.height()));
    }
    QPixmap result = QPixmap::fromImage(out);
    result.setDevicePixelRatio(source.devicePixelRatio());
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
