#include "ui/components/ControlsUnder.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QWidget>

namespace {

bool takesText(const QWidget* w) {
    if (auto* te = qobject_cast<const QTextEdit*>(w)) return !te->isReadOnly();
    if (auto* pe = qobject_cast<const QPlainTextEdit*>(w)) return !pe->isReadOnly();
    return qobject_cast<const QLineEdit*>(w) != nullptr;
}

// A part faded out to nothing (a collapsed field, the hidden side of a cross-fade) shows nothing.
bool fadedOut(const QWidget* w) {
    auto* fade = qobject_cast<const QGraphicsOpacityEffect*>(w->graphicsEffect());
    return fade && fade->isEnabled() && fade->opacity() < 0.05;
}

// `origin` is where `w` lies in the root's coordinates and `shown` the part of it its
// ancestors let through; children are clipped to their parent, so a subtree
// outside `area` is passed over whole.
bool controlUnder(const QWidget* w, const QPoint& origin, const QRect& shown, const QRect& area) {
    if (!shown.intersects(area) || fadedOut(w)) return false;
    if (takesPointer(w)) return true;
    for (const QObject* o : w->children()) {
        if (!o->isWidgetType()) continue;
        auto* child = static_cast<const QWidget*>(o);
        if (child->isHidden() || child->isWindow()) continue;
        const QPoint at = origin + child->pos();
        if (controlUnder(child, at, QRect(at, child->size()) & shown, area)) return true;
    }
    return false;
}

}  // namespace

bool takesPointer(const QWidget* w) {
    if (qobject_cast<const QScrollBar*>(w)) return false;
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
        qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) || takesText(w))
        return true;
    return w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor;
}

bool anyControlUnder(const QWidget* root, const QRect& area) {
    if (!root || root->isHidden()) return false;
    for (const QObject* o : root->children()) {
        if (!o->isWidgetType()) continue;
        auto* child = static_cast<const QWidget*>(o);
        if (child->isHidden() || child->isWindow()) continue;
        if (controlUnder(child, child->pos(), child->geometry() & root->rect(), area)) return true;
    }
    return false;
}
