#include "features/player/builtin/CachedOpacityEffect.h"

#include "ui/foundation/PaintEffects.h"

#include <QPainter>
#include <QRegion>
#include <QWidget>

namespace player {

CachedOpacityEffect::CachedOpacityEffect(QWidget* widget) : QGraphicsOpacityEffect(widget), widget_(widget) {}

void CachedOpacityEffect::draw(QPainter* painter) {
    if (opacity() <= 0) return;
    // Qt drops its copy once the widget or one of its children is marked for a repaint: ours then stands
    // alone, and is stale. A picture for another device or another place is drawn again too.
    const QTransform toDevice = painter->worldTransform();
    if (picture_.isNull() || picture_.isDetached() || painter->device() != drawnOn_ || toDevice != drawnWith_) {
        picture_ = sourcePixmap(Qt::DeviceCoordinates, &offset_, QGraphicsEffect::NoPad);
        drawnOn_ = painter->device();
        drawnWith_ = toDevice;
        ++picturesDrawn_;
        if (picture_.isNull()) return;
    }
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->setOpacity(opacity());
    compose(painter, toDevice);
    painter->restore();
}

void CachedOpacityEffect::compose(QPainter* painter, const QTransform& toDevice) {
    const qreal ratio = picture_.devicePixelRatio();
    if (!plainFill_.isValid() || !widget_ || ratio != 1.0 || toDevice.type() > QTransform::TxTranslate) {
        painter->drawPixmap(offset_, picture_);
        return;
    }
    // Device pixels at one a logical pixel, only moved: the children's rectangles come from the picture,
    // the rest of the widget is its plain colour.
    QRegion detail;
    for (QWidget* child : widget_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && !child->isWindow()) detail += child->geometry();
    const QPoint at(qRound(toDevice.dx()), qRound(toDevice.dy()));
    const QRect whole(at, widget_->size());
    detail = detail.translated(at) & whole;
    for (const QRect& plain : QRegion(whole) - detail) fillVeil(*painter, plain, plainFill_);
    for (const QRect& part : detail) painter->drawPixmap(part.topLeft(), picture_, part.translated(-offset_));
}

}  // namespace player
