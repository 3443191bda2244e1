/*
 * Draws a shadow in a separate sibling widget that is larger than its owner by a margin on each
 * side. An event filter on the owner calls follow() whenever the owner moves, resizes, shows,
 * hides or is restacked.
 */
#include "ui/foundation/ShadowUnderlay.h"

#include <QEvent>
#include <QPainter>

ShadowUnderlay::ShadowUnderlay(QWidget* owner, int margin, Paint paint)
    : QWidget(owner ? owner->parentWidget() : nullptr), owner_(owner), margin_(margin), paint_(std::move(paint)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    if (!owner) return;
    setObjectName(owner->objectName() + QStringLiteral("-shadow"));
    owner->installEventFilter(this);
    follow();
}

void ShadowUnderlay::follow() {
    if (!owner_) return;
    // An owner of 200 x 40 at (30, 50) with margin 12 gives an underlay of 224 x 64 at (18, 38),
    // and paintEvent() then passes the rectangle (12, 12, 200, 40).
    setGeometry(owner_->geometry().adjusted(-margin_, -margin_, margin_, margin_));
    // isHidden() is used because isVisible() is also false while a parent is hidden, which would
    // hide the underlay explicitly and keep it from appearing with that parent.
    setVisible(!owner_->isHidden());
    stackUnder(owner_);
}

bool ShadowUnderlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == owner_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::ZOrderChange: follow(); break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ShadowUnderlay::paintEvent(QPaintEvent*) {
    if (!paint_ || !owner_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paint_(p, QRectF(margin_, margin_, owner_->width(), owner_->height()));
}
