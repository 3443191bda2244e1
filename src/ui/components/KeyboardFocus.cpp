#include "ui/components/KeyboardFocus.h"

#include "ui/components/MediaPosterCard.h"
#include "ui/foundation/Theme.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {
const char* const kRingName = "focus-ring";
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
        // The theme's primary text colour: light on the dark pages and on the red buttons alike.
        QPen pen(theme::color(theme::kTextPrimary), kRingWidth);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const qreal inset = kRingWidth / 2.0;
        p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kRingRadius, kRingRadius);
    }
};

bool isKeyboardReason(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
}

// A control of our own that answers the mouse only: a row, tile or card that shows
// the pointing hand. Qt's own controls take their keys themselves.
bool isCustomClickable(const QWidget* w) {
    if (!w->testAttribute(Qt::WA_SetCursor) || w->cursor().shape() != Qt::PointingHandCursor) return false;
    return !qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QAbstractSlider*>(w) &&
        !qobject_cast<const QComboBox*>(w) && !qobject_cast<const QAbstractSpinBox*>(w) &&
        !qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QLineEdit*>(w);
}

// A control inside a group folded away to nothing (a closed menu section) is not
// one the user can see: Tab passes over it.
bool foldedAway(const QWidget* w) {
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (p->width() == 0 || p->height() == 0) return true;
    return false;
}

// What a click in the middle of the control sends: a press and a release.
void clickInTheMiddle(QWidget* w) {
    QPointer<QWidget> target(w);
    const QPointF at = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    if (!target) return;  // the press alone may close what held it
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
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
    case QEvent::CursorChange: {
        // A control of ours that shows the pointing hand is one the mouse can use: Tab
        // reaches it too (a click still leaves the focus where it was).
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->focusPolicy() == Qt::NoFocus && isCustomClickable(widget))
            widget->setFocusPolicy(Qt::TabFocus);
        break;
    }
    case QEvent::FocusIn: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->isWindow() || widget == ring_) break;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (isKeyboardReason(reason) && foldedAway(widget) && skipped_ < kMostSkipped) {
            ++skipped_;
            const bool back = reason == Qt::BacktabFocusReason;
            QCoreApplication::postEvent(widget,
                                        new QKeyEvent(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                                                      back ? Qt::ShiftModifier : Qt::NoModifier));
            hideRing();
            break;
        }
        skipped_ = 0;
        if (isKeyboardReason(reason))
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
        // Any other control of ours that only a mouse could use: Enter and Space click it.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget == QApplication::focusWidget() && widget->isEnabled() && isCustomClickable(widget) &&
            (enter || key->key() == Qt::Key_Space)) {
            if (!key->isAutoRepeat()) clickInTheMiddle(widget);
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
