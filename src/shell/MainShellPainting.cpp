/*
 * Painting helpers for tinted icons, blurred pixmaps, layered shadows, pixel rounding and fonts.
 * They work independently and hold no state, except that the icon function keeps its finished
 * pixmaps in a static cache. The ones that build a QPixmap belong on the GUI thread.
 */
#include "shell/MainShellPainting.h"

#include "shell/Theme.h"

#include <QFile>
#include <QFont>
#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QtMath>

QPixmap tintedSvgIcon(const QString& assetPath, QSize size, const QColor& color, qreal dpr) {
    const QString path = assetPath.startsWith(QLatin1Char(':')) ? assetPath : QStringLiteral(":/") + assetPath;
    // Path, size, colour and ratio all shape the pixels, so each is part of the key.
    const QString cacheKey = path + QString::number(size.width()) + 'x' + QString::number(size.height()) +
                             QString::number(color.rgba(), 16) + QString::number(dpr);
    static QHash<QString, QPixmap> cache;
    auto it = cache.constFind(cacheKey);
    if (it != cache.constEnd()) return *it;

    QImage img(size * dpr, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    if (renderer.isValid()) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size * dpr)));
        // SourceIn replaces the drawn colours but keeps their alpha, so the icon's shape and
        // smooth edges survive the flat fill.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(img.rect(), color);
    }
    QPixmap pm = QPixmap::fromImage(img);
    pm.setDevicePixelRatio(dpr);
    // Emptying the whole cache before the insert caps it at 513 pixmaps.
    if (cache.size() > 512) cache.clear();
    cache.insert(cacheKey, pm);
    return pm;
}

QPixmap blurredPixmap(const QPixmap& source, qreal sigma) {
    if (source.isNull() || sigma <= 0) return source;
    QGraphicsScene scene;
    auto* item = new QGraphicsPixmapItem(source);
    // The item owns the effect and the scene owns the item, so both go when the scene leaves
    // scope.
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

// Stacks translucent rounded rectangles, largest first, so the overlap is densest in the middle.
// Blur 10 gives 5 layers reaching 5, 4, 3, 2 and 1 px past the rectangle, each with 0.18 of the
// colour's alpha.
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

// At a ratio of 1.25, 10.3 becomes 12.875, rounds to 13 physical pixels and returns as 10.4.
double roundToPhysicalPixels(double logical, double dpr) {
    if (dpr <= 0) dpr = 1;
    return qRound(logical * dpr) / dpr;
}

QFont shellFont(int pixelSize, int weight) {
    QFont f(theme::kFontFamily);
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    return f;
}
