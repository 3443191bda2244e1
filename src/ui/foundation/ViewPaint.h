#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

// Small painting helpers shared by the custom-drawn views.

// A tooltip that shows `text` exactly as written, markup included: server texts
// (names, titles) are never read as rich text. Empty stays empty (no tooltip).
QString plainToolTip(const QString& text);

// The interface font ("IRANSansX") at a size in logical pixels (fractions kept) and a weight (400, 500, 700).
QFont uiFont(double px, int weight = 400);

// An SVG asset ("assets/icons/close.svg", or a ":/" resource path) drawn into rect, every opaque pixel in `tint`
// (its alpha kept). Rendered pictures are cached per asset, size, colour and pixel ratio; a missing asset
// draws nothing and gives a transparent pixmap of the asked size.
void drawTintedSvg(QPainter& painter, const QRectF& rect, const QString& assetPath, const QColor& tint);
QPixmap tintedSvgPixmap(const QString& assetPath, const QSize& size, const QColor& tint, qreal dpr = 1.0);
