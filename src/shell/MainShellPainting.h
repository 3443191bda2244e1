#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

class QPainter;
class QRectF;

// An SVG asset drawn at `size` logical pixels in one colour (its alpha kept);
// a missing or broken asset gives a transparent pixmap.
QPixmap tintedSvgIcon(const QString& assetPath, QSize size, const QColor& color, qreal devicePixelRatio = 1.0);

// `source` blurred with a Gaussian of strength `sigma`.
QPixmap blurredPixmap(const QPixmap& source, qreal sigma);

// A soft shadow under a rounded rectangle.
void paintSoftShadow(QPainter& p, const QRectF& rect, qreal radius, const QColor& color, qreal blur, QPointF offset);

// Rounds a logical length to whole physical pixels.
double roundToPhysicalPixels(double logical, double devicePixelRatio);

// The shell's font at a pixel size and weight.
class QFont;
QFont shellFont(int pixelSize, int weight = 400);
