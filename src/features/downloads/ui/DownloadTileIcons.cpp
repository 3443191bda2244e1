/*
 * Draws the icons as vector shapes and hands them out as cached pixmaps. A request first looks for
 * a pixmap of the same kind, colour, size and pixel ratio; on a miss it paints the shape once on a
 * transparent pixmap, scaled from a 24-unit grid, and keeps it. Painting into a box and building a
 * QIcon both go through that one lookup. The cache has no lock, so calls belong on the GUI thread,
 * as QPixmap does anyway.
 */
#include "features/downloads/ui/DownloadTileIcons.h"

#include "ui/foundation/Theme.h"

#include <functional>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace downloads {

namespace {
// Shapes on a 24 x 24 grid, the layout of the usual icon sets.
void paintOn24(QPainter& p, DownloadIcon kind, const QColor& c) {
    // The caller must have scaled the painter to the grid and given it a target with an alpha
    // channel, because several shapes erase part of what they drew.
    const QColor cut(Qt::transparent);
    QPen line(c, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    auto filledCircleWithCut = [&](const std::function<void()>& cutShape) {
        // Circle in the colour; the inner mark is cleared so the background shows through.
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(12, 12), 10, 10);
        // Clear mode erases whatever the next shape covers, whatever its colour, so the cut shapes
        // only need some pen or brush to cover pixels at all. Normal mode has to return
        // afterwards, or later drawing would erase too.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        cutShape();
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    };
    switch (kind) {
    case DownloadIcon::schedule:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 7), QPointF(12, 12));
        p.drawLine(QPointF(12, 12), QPointF(15.5, 14.5));
        break;
    case DownloadIcon::wifiTethering:
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(12, 12), 2, 2);
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // From 135 over 90 degrees is the left side, from -45 over 90 the right side.
        p.drawArc(QRectF(7, 7, 10, 10), 135 * 16, 90 * 16);
        p.drawArc(QRectF(7, 7, 10, 10), -45 * 16, 90 * 16);
        p.drawArc(QRectF(3, 3, 18, 18), 135 * 16, 90 * 16);
        p.drawArc(QRectF(3, 3, 18, 18), -45 * 16, 90 * 16);
        break;
    case DownloadIcon::downloading: {
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        // Starts at 120 degrees and runs 300 round to 60, leaving a gap of 60 degrees centred at
        // the top.
        p.drawArc(QRectF(2.5, 2.5, 19, 19), 120 * 16, 300 * 16);
        p.drawLine(QPointF(12, 6.5), QPointF(12, 14));
        p.drawLine(QPointF(8.5, 11), QPointF(12, 14.5));
        p.drawLine(QPointF(15.5, 11), QPointF(12, 14.5));
        p.drawLine(QPointF(7.5, 17), QPointF(16.5, 17));
        break;
    }
    case DownloadIcon::pauseCircle:
        filledCircleWithCut([&] {
            p.setBrush(cut);
            p.drawRect(QRectF(8.5, 7.5, 2.5, 9));
            p.drawRect(QRectF(13, 7.5, 2.5, 9));
        });
        break;
    case DownloadIcon::error:
        filledCircleWithCut([&] {
            p.setBrush(cut);
            p.drawRoundedRect(QRectF(10.8, 6, 2.4, 8), 1, 1);
            p.drawEllipse(QPointF(12, 17), 1.4, 1.4);
        });
        break;
    case DownloadIcon::checkCircle:
        filledCircleWithCut([&] {
            // The mark is a stroke here, so it needs a pen; the circle before it was drawn with
            // none.
            p.setPen(QPen(cut, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(QPolygonF({QPointF(7.5, 12.5), QPointF(10.5, 15.5), QPointF(16.5, 9)}));
        });
        break;
    case DownloadIcon::cancel:
        filledCircleWithCut([&] {
            p.setPen(QPen(cut, 2.4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 15.5));
            p.drawLine(QPointF(15.5, 8.5), QPointF(8.5, 15.5));
        });
        break;
    case DownloadIcon::play:
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(8, 5), QPointF(19, 12), QPointF(8, 19)}));
        break;
    case DownloadIcon::pause:
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRect(QRectF(6, 5, 4, 14));
        p.drawRect(QRectF(14, 5, 4, 14));
        break;
    case DownloadIcon::refresh: {
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        // Runs from 60 degrees round to 0, so the gap is at the upper right, where the arrowhead
        // below is placed.
        p.drawArc(QRectF(5, 5, 14, 14), 60 * 16, 300 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(19.5, 3.5), QPointF(19.5, 10), QPointF(13, 10)}));
        break;
    }
    case DownloadIcon::close:
        p.setPen(line);
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case DownloadIcon::bin:
    case DownloadIcon::deleteSweep: {
        // Moves the can 3 units left to make room for the three bars: its lid then ends at 16 and
        // the bars start at 17.
        const double shift = kind == DownloadIcon::deleteSweep ? -3 : 0;
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        QPainterPath can;
        can.addRoundedRect(QRectF(7 + shift, 8, 10, 12), 1.5, 1.5);
        p.drawPath(can);
        p.drawRect(QRectF(5 + shift, 5, 14, 2));
        p.drawRect(QRectF(10 + shift, 3.5, 4, 2));
        if (kind == DownloadIcon::deleteSweep) {
            p.drawRect(QRectF(17, 8, 5, 2));
            p.drawRect(QRectF(17, 12.5, 4, 2));
            p.drawRect(QRectF(17, 17, 3, 2));
        }
        break;
    }
    case DownloadIcon::gear: {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        QPainterPath gear;
        // Eight teeth, 45 degrees apart, each reaching from radius 5.5 to 10.5. The body has
        // radius 7.5, so the teeth are rooted in it and stand out by 3.
        for (int i = 0; i < 8; ++i) {
            QTransform t;
            t.translate(12, 12);
            t.rotate(i * 45);
            gear.addPolygon(t.map(QPolygonF(QRectF(-1.8, -10.5, 3.6, 5))));
        }
        gear.addEllipse(QPointF(12, 12), 7.5, 7.5);
        p.drawPath(gear.simplified());
        // Clears the hub, so the background shows through the middle.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        break;
    }
    }
}
}  // namespace

void paintDownloadIcon(QPainter& p, const QRectF& box, DownloadIcon kind, const QColor& color) {
    // The box is taken as square: its width alone sets the icon's size, with any fraction cut off.
    // The pixel ratio comes from the painter's own device, so the painter must already be active.
    p.drawPixmap(box.topLeft(), downloadIconPixmap(kind, color, int(box.width()), p.device()->devicePixelRatioF()));
}

QPixmap downloadIconPixmap(DownloadIcon kind, const QColor& color, int size, qreal dpr) {
    static QHash<QString, QPixmap> cache;
    // The key holds everything that affects the pixels, including the colour's alpha. Entries are
    // never dropped, so an endlessly varying colour or size would make the cache grow.
    const QString key = QStringLiteral("%1/%2/%3/%4").arg(int(kind)).arg(color.rgba()).arg(size).arg(dpr);
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;
    // The pixmap has physical pixels but keeps its logical size: 28 at a ratio of 2 is 56 x 56
    // pixels, drawn as 28.
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is copied into the cache.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Maps the grid to the logical size, so 24 units fill 28 at a factor of about 1.17; the
        // pixel ratio is already applied by the pixmap.
        p.scale(size / 24.0, size / 24.0);
        paintOn24(p, kind, color);
    }
    cache.insert(key, pm);
    return pm;
}

QIcon downloadIconSet(DownloadIcon kind, const QColor& color, int size) {
    QIcon icon;
    // Two densities of the same logical size let QIcon pick the sharper one on high-density
    // screens.
    icon.addPixmap(downloadIconPixmap(kind, color, size, 1.0));
    icon.addPixmap(downloadIconPixmap(kind, color, size, 2.0));
    return icon;
}

}  // namespace downloads
