#include "ui/components/KeyboardFocus.h"

#include "ui/components/MediaPosterCard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace {
const char* const kRingName = "focus-ring";
// The ring's look: light on the dark pages and on the red buttons alike.
const QColor kRingColour(255, 255, 255, 230);
constexpr int kRingWidth = 2;
constexpr int kRingRadius = 10;

// The ring itself: a rounded outline just outside its target, never taking a click.
class FocusRingView : public QWidget {
public:
    explicit FocusRingView(QWidget* window) : QWidget(window) {
        setObjectName(QString::fromLatin1(kRingName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(kRingColour, kRingWidth);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const qreal inset = kRingWidth / 2.0;
        p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kRingRadius, kRingRadius);
    }
};

bool isKeyboardReason(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
}
}  // namespace

KeyboardFocus& KeyboardFocus::instance() {
    static KeyboardFocus* focus = new KeyboardFocus;
    return *focus;
}

void KeyboardFocus::install() {
    static bool installed = false;
    if (installed || !qApp) return;
    installed = true;
    qApp->installEventFilter(&instance());
}

QWidget* KeyboardFocus::ringOf(QWidget* window) {
    return window ? window->findChild<QWidget*>(QString::fromLatin1(kRingName), Qt::FindDirectChildrenOnly) : nullptr;
}

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->isWindow() || widget == ring_) break;
        if (isKeyboardReason(static_cast<QFocusEvent*>(event)->reason()))
            showRingFor(widget);
        else if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
            hideRing();
        break;
    }
    case QEvent::FocusOut:
        if (watched == target_ && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) hideRing();
        break;
    case QEvent::KeyPress: {
        // A button pressed with Enter as with Space; auto-repeat presses it once.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (key->modifiers() & ~Qt::KeypadModifier) break;
        // A poster card opens its title as a tap does.
        auto* card = qobject_cast<MediaPosterCard*>(watched);
        if (card && card == QApplication::focusWidget() && (enter || key->key() == Qt::Key_Space)) {
            if (!key->isAutoRepeat() && card->props().onTap) {
                auto onTap = card->props().onTap;  // the owner may replace the card's props from inside
                onTap();
            }
            return true;
        }
        if (!enter) break;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || button != QApplication::focusWidget() || !button->isEnabled()) break;
        if (!key->isAutoRepeat()) button->click();
        return true;
    }
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide: {
        // Scrolling or a page change moves or hides an ancestor, not the control.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (target_ && widget && widget != ring_ && (widget == target_ || widget->isAncestorOf(target_))) placeRing();
        break;
    }
    default: break;
    }
    return false;
}

void KeyboardFocus::showRingFor(QWidget* target) {
    target_ = target;
    QWidget* window = target->window();
    if (!ring_ || ring_->parentWidget() != window) {
        delete ring_;
        ring_ = ringOf(window);
        if (!ring_) ring_ = new FocusRingView(window);
    }
    placeRing();
}

void KeyboardFocus::hideRing() {
    target_ = nullptr;
    if (ring_) ring_->hide();
}

void KeyboardFocus::placeRing() {
    if (!ring_ || !target_) return;
    if (!target_->isVisible()) {
        ring_->hide();
        return;
    }
    QWidget* window = ring_->parentWidget();
    const int out = kRingWidth + 1;
    // Only the part of the control that its clipping parents let show.
    const QRect visible = target_->visibleRegion().boundingRect();
    if (visible.isEmpty()) {
        ring_->hide();
        return;
    }
    const QRect inWindow(target_->mapTo(window, visible.topLeft()), visible.size());
    ring_->setGeometry(inWindow.adjusted(-out, -out, out, out));
    ring_->show();
    ring_->raise();
    ring_->update();
}
