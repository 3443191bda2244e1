#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

class QPainter;
class QRectF;

// `source` blurred with a Gaussian of strength `sigma`.
QPixmap blurredPixmap(const QPixmap& source, qreal sigma);

// A soft shadow under a rounded rectangle.
void paintSoftShadow(QPainter& p, const QRectF& rect, qreal radius, const QColor& color, qreal blur, QPointF offset);

// Rounds a logical length to whole physical pixels.
double roundToPhysicalPixels(double logical, double devicePixelRatio);
