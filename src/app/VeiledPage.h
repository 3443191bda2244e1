#pragma once

#include "ui/foundation/Theme.h"

#include <cmath>
#include <QColor>
#include <QImage>
#include <QPainter>

// The splash's veil: black at 35 % over the page colour.
inline QColor splashVeil() { return theme::color(theme::kShade, static_cast<int>(std::lround(0.35 * 255))); }

// The page colour under the veil, blended once the way every frame blends it: the one colour of the
// client's first frame, which the launcher's window and the splash both paint.
inline QColor veiledPageColour() {
    static const QColor veiled = [] {
        QImage dot(1, 1, QImage::Format_RGB32);
        QPainter p(&dot);
        p.fillRect(dot.rect(), theme::color(theme::kBackground));
        p.fillRect(dot.rect(), splashVeil());
        p.end();
        return dot.pixelColor(0, 0);
    }();
    return veiled;
}
