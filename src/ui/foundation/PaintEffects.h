#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

class QPainter;
class QRect;
class QRectF;

// `source` blurred with a Gaussian of strength `sigma`.
QPixmap blurredPixmap(const QPixmap& source, qreal sigma);

// A soft shadow under a rounded rectangle.
void paintSoftShadow(QPainter& p, const QRectF& rect, qreal radius, const QColor& color, qreal blur, QPointF offset);

// Fills `rect` with a translucent `color` in bands of a few rows: Qt hands a translucent fill of more rows to
// its thread pool, whose hand-off costs more than the fill itself, and a veil over a playing video is
// filled again under every frame.
void fillVeil(QPainter& p, const QRect& rect, const QColor& color);

// Rounds a logical length to whole physical pixels.
double roundToPhysicalPixels(double logical, double devicePixelRatio);
