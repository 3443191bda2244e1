/*
 * Paints a fixed-size icon button, with clicks and focus left to QAbstractButton. The icon can be
 * swapped later, while its colour and size stay as constructed; the pixmap comes from the shared
 * icon cache.
 */
#include "features/downloads/ui/DownloadTileButton.h"

#include "ui/foundation/Theme.h"

#include <QPainter>

namespace downloads {

DownloadTileButton::DownloadTileButton(DownloadIcon icon, const QColor& color, int iconSize, int box, QWidget* parent)
    : QAbstractButton(parent), icon_(icon), color_(color), iconSize_(iconSize) {
    setAttribute(Qt::WA_Hover);  // repainted as the pointer comes and goes
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(box, box);
}

void DownloadTileButton::setDownloadIcon(DownloadIcon icon) {
    // Setting the same icon again costs no repaint.
    if (icon_ == icon) return;
    icon_ = icon;
    update();
}

void DownloadTileButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse() && isEnabled()) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::kOnSurface, 20));
        p.drawEllipse(rect());
    }
    // Centres the icon: 24 pixels in a box of 32 leaves 4 on each side.
    const QPoint at((width() - iconSize_) / 2, (height() - iconSize_) / 2);
    p.drawPixmap(at, downloadIconPixmap(icon_, color_, iconSize_, devicePixelRatioF()));
}

}  // namespace downloads
