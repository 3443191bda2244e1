#include "features/player/builtin/CachedOpacityEffect.h"

#include <QPainter>

namespace player {

void CachedOpacityEffect::draw(QPainter* painter) {
    if (opacity() <= 0) return;
    // Qt drops its copy once the widget or one of its children is marked for a repaint: ours then stands
    // alone, and is stale. A picture for another device or another place is drawn again too.
    if (picture_.isNull() || picture_.isDetached() || painter->device() != drawnOn_ ||
        painter->worldTransform() != drawnWith_) {
        picture_ = sourcePixmap(Qt::DeviceCoordinates, &offset_, QGraphicsEffect::NoPad);
        drawnOn_ = painter->device();
        drawnWith_ = painter->worldTransform();
        ++picturesDrawn_;
        if (picture_.isNull()) return;
    }
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->setOpacity(opacity());
    painter->drawPixmap(offset_, picture_);
    painter->restore();
}

}  // namespace player
