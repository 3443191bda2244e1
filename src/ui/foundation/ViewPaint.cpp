/*
 * Helpers for tooltips, fonts and tinted icons. Icons are rendered once at physical size,
 * recoloured and kept in a shared cache, from which drawTintedSvg paints them.
 */
#include "ui/foundation/ViewPaint.h"

#include "ui/foundation/Theme.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextDocument>

QString plainToolTip(const QString& text) {
    // Converting an empty string would yield non-empty markup, hence the early return.
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap);
}

QFont uiFont(double px, int weight) {
    QFont f(theme::kFontFamily);
    f.setPixelSize(std::max(1, qRound(px)));
    // Pixel sizes are whole numbers in QFont, so a fraction goes in as points, replacing the size
    // above: 15.5 px becomes 11.625 pt.
    if (std::abs(px - qRound(px)) > 0.01) f.setPointSizeF(px * 0.75);  // keeps 15.5 apart from 16
    f.setWeight(QFont::Weight(weight));
    return f;
}

QPixmap tintedSvgPixmap(const QString& assetPath, const QSize& size, const QColor& tint, qreal dpr) {
    static QHash<QString, QPixmap> cache;  // main thread only
    const QString path = assetPath.startsWith(QLatin1Char(':')) ? assetPath : QStringLiteral(":/") + assetPath;
    const QString key =
        QStringLiteral("%1|%2x%3|%4|%5").arg(path).arg(size.width()).arg(size.height()).arg(tint.rgba()).arg(dpr);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    if (size.isEmpty()) return {};
    // A missing asset still gives a transparent picture of the asked size, so layouts keep their place.
    QImage img(size * dpr, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    if (renderer.isValid()) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size * dpr)));
        // SourceIn keeps the drawn shape's coverage and takes the colour from the tint.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(img.rect(), tint);
    }
    // Set only after painting, which works in physical pixels: a 24 by 24 icon at ratio 2 is a 48
    // by 48 image.
    img.setDevicePixelRatio(dpr);
    QPixmap out = QPixmap::fromImage(img);
    // Clearing comes before the insert, so the new picture stays cached.
    if (cache.size() > 512) cache.clear();
    cache.insert(key, out);
    return out;
}

void drawTintedSvg(QPainter& painter, const QRectF& rect, const QString& assetPath, const QColor& tint) {
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap pm = tintedSvgPixmap(assetPath, rect.size().toSize(), tint, dpr);
    if (!pm.isNull()) painter.drawPixmap(rect.topLeft(), pm);
}
