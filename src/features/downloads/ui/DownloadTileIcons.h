#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QPainter;
class QRectF;

namespace downloads {

// The downloads screen's icons, drawn in code in one colour (cached per kind, size and colour).
enum class DownloadIcon {
    schedule,
    wifiTethering,
    downloading,
    pauseCircle,
    error,
    checkCircle,
    cancel,  // statuses
    play,
    pause,
    refresh,
    close,
    bin,
    gear,
    deleteSweep,  // buttons
};

void paintDownloadIcon(QPainter& p, const QRectF& box, DownloadIcon kind, const QColor& color);
QPixmap downloadIconPixmap(DownloadIcon kind, const QColor& color, int size, qreal dpr = 1.0);
QIcon downloadIconSet(DownloadIcon kind, const QColor& color, int size);

}  // namespace downloads
