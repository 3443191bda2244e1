/*
 * Shows a frozen picture: the blur is computed once in showOver(), and painting just draws that
 * result under a tint. Later changes beneath stay invisible until showOver() runs again.
 */
#include "shell/BlurBarrier.h"

#include "ui/foundation/PaintEffects.h"
#include "ui/foundation/Theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace shell {

BlurBarrier::BlurBarrier(qreal sigma, qreal opacity, QWidget* parent)
    : QWidget(parent), sigma_(sigma), opacity_(opacity) {
    setObjectName(QStringLiteral("blur-barrier"));
    hide();
}

void BlurBarrier::showOver(QWidget* below) {
    // Dropped first, so a hidden `below` or an empty barrier leaves a plain tint, not an old
    // picture.
    snapshot_ = QPixmap();
    if (below && below->isVisible() && width() > 0 && height() > 0) {
        // Going through global coordinates means the two widgets needn't share a parent.
        const QRect area(below->mapFromGlobal(mapToGlobal(QPoint(0, 0))), size());
        snapshot_ = blurredPixmap(below->grab(area), sigma_);
    }
    show();
    raise();
    update();
}

void BlurBarrier::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!snapshot_.isNull()) p.drawPixmap(rect(), snapshot_);
    QColor tint(theme::color(theme::kShade));
    tint.setAlphaF(opacity_);
    p.fillRect(rect(), tint);
}

void BlurBarrier::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (onTap_) onTap_();
}

}  // namespace shell
