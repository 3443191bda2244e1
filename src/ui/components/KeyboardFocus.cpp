#include "ui/components/KeyboardFocus.h"

#include "ui/components/MediaPosterCard.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/Theme.h"

#include <algorithm>
#include <cstdlib>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QTextEdit>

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

bool isTabReason(Qt::FocusReason reason) { return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason; }

// A control of our own that answers the mouse only: a row, tile or card that shows
// the pointing hand. Qt's own controls take their keys themselves.
bool isCustomClickable(const QWidget* w) {
    if (!w->testAttribute(Qt::WA_SetCursor) || w->cursor().shape() != Qt::PointingHandCursor) return false;
    return !qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QAbstractSlider*>(w) &&
        !qobject_cast<const QComboBox*>(w) && !qobject_cast<const QAbstractSpinBox*>(w) &&
        !qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QLineEdit*>(w);
}

// The keys that move the focus or work a control through a shortcut: after them the
// focus is the keyboard's, and a ring shows where it lands.
bool isKeyboardUse(const QKeyEvent* key) {
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return true;
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    default: return false;
    }
}

bool isPointerUse(const QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin: return true;
    default: return false;
    }
}

// A text box that types the Tab itself keeps it.
bool typesTabs(const QWidget* w) {
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return !plain->tabChangesFocus() && !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(w)) return !rich->tabChangesFocus() && !rich->isReadOnly();
    return false;
}

// Part of a group folded away to nothing (a closed menu section) or faded out: the user
// cannot see it. The scrolled content of a scroll area may lie outside its viewport
// and still be seen once scrolled; a sheet or dialog fading or sliding in is the open
// layer from its first frame, its controls there for the keys at once.
bool foldedOrFaded(const QWidget* w) {
    QRect r = w->rect();
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget()) {
        QWidget* parent = p->parentWidget();
        const auto* entry = qobject_cast<const OverlayEntry*>(parent);
        const bool arriving = entry && !entry->isClosing() && entry->shownFraction() < 1.0;
        if (const auto* fade = qobject_cast<const QGraphicsOpacityEffect*>(p->graphicsEffect());
            fade && fade->isEnabled() && fade->opacity() < 0.05 && !arriving)
            return true;
        if (r.isEmpty()) return true;
        if (!parent) break;
        const bool scrolled = parent->parentWidget() && qobject_cast<QAbstractScrollArea*>(parent->parentWidget()) &&
            static_cast<QAbstractScrollArea*>(parent->parentWidget())->viewport() == parent;
        r = scrolled || arriving ? parent->rect() : (r.translated(p->pos()) & parent->rect());
    }
    return r.isEmpty();
}

// A box that only holds controls: a page's scroll area, a panel of rows.
bool isContainerKind(const QWidget* w) {
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w))
        return !qobject_cast<const QAbstractItemView*>(area) && !qobject_cast<const QPlainTextEdit*>(area) &&
            !qobject_cast<const QTextEdit*>(area);
    return false;
}

// Whether `w` by itself could take a Tab stop: shown, enabled, of a size, taking presses.
bool couldStop(const QWidget* w) {
    return !w->isWindow() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isEnabled() &&
        w->isVisible() && !w->testAttribute(Qt::WA_TransparentForMouseEvents) &&
        w->objectName() != QLatin1String(kRingName) && !isContainerKind(w) && !foldedOrFaded(w);
}

// The Tab stops under `root` in the window's focus order. A control with stops of its own
// inside is a container and none itself, unless it is a button or a poster card.
QList<QWidget*> tabStopsUnder(QWidget* root) {
    QList<QWidget*> stops;
    QWidget* window = root->window();
    QSet<const QWidget*> seen;
    for (QWidget* w = window->nextInFocusChain(); w && w != window && !seen.contains(w); w = w->nextInFocusChain()) {
        seen.insert(w);
        if ((w == root || root->isAncestorOf(w)) && w != root && couldStop(w)) stops.append(w);
    }
    QSet<const QWidget*> holders;
    for (const QWidget* w : stops)
        for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget()) holders.insert(p);
    stops.removeIf([&](const QWidget* w) {
        return holders.contains(w) && !qobject_cast<const QAbstractButton*>(w) &&
            !qobject_cast<const MediaPosterCard*>(w);
    });
    return stops;
}

// What lies over `w` in its window, one rectangle per widget (window coordinates): the
// widgets stacked above it or above one of its ancestors that take presses (a floating
// bar, an open menu).
QList<QRegion> coveringParts(const QWidget* w) {
    QList<QRegion> covers;
    const QWidget* window = w->window();
    for (const QWidget* a = w; a && a != window; a = a->parentWidget()) {
        const QWidget* parent = a->parentWidget();
        if (!parent) break;
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(a)) + 1; i > 0 && i < siblings.size(); ++i) {
            const auto* above = qobject_cast<const QWidget*>(siblings[i]);
            if (!above || above->isWindow() || !above->isVisible() ||
                above->testAttribute(Qt::WA_TransparentForMouseEvents) ||
                above->objectName() == QLatin1String(kRingName))
                continue;
            const QPoint at = above->mapTo(window, QPoint(0, 0));
            covers.append(above->mask().isEmpty() ? QRegion(QRect(at, above->size())) : above->mask().translated(at));
        }
    }
    return covers;
}

QRegion coveringRegion(const QWidget* w) {
    QRegion covered;
    for (const QRegion& part : coveringParts(w)) covered += part;
    return covered;
}

// How far `w` lies outside the viewport of `area` along one axis (0: inside).
int outside(QAbstractScrollArea* area, const QWidget* w, Qt::Orientation axis) {
    const QRect r(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
    const QRect view = area->viewport()->rect();
    if (axis == Qt::Horizontal) return r.left() < 0 ? r.left() : std::max(0, r.right() - view.right());
    return r.top() < 0 ? r.top() : std::max(0, r.bottom() - view.bottom());
}

// Scrolls `area` until `w` lies in its viewport. A right-to-left area counts its
// horizontal scroll the other way: the way that brings the control nearer is kept.
void bringIntoViewport(QAbstractScrollArea* area, const QWidget* w, int margin) {
    for (const Qt::Orientation axis : {Qt::Horizontal, Qt::Vertical}) {
        QScrollBar* bar = axis == Qt::Horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
        const int off = outside(area, w, axis);
        if (!bar || off == 0 || bar->maximum() == bar->minimum()) continue;
        const int step = off + (off < 0 ? -margin : margin);
        const int was = bar->value();
        bar->setValue(was + step);
        if (std::abs(outside(area, w, axis)) >= std::abs(off)) bar->setValue(was - step);
        if (std::abs(outside(area, w, axis)) >= std::abs(off)) bar->setValue(was);
    }
}

// Brings a control reached by Tab into view in its scroll areas, and out from under a
// bar that floats over the page.
void scrollIntoView(QWidget* w) {
    constexpr int kMargin = 16;
    QAbstractScrollArea* outer = nullptr;
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(p);
        if (!area) continue;
        if (area->viewport()->isAncestorOf(w)) bringIntoViewport(area, w, kMargin);
        if (area->verticalScrollBar() && area->verticalScrollBar()->maximum() > 0) outer = area;
    }
    if (!outer) return;
    const QWidget* window = w->window();
    const QRect view(outer->viewport()->mapTo(window, QPoint(0, 0)), outer->viewport()->size());
    // Each bar by itself, whatever its height (one covering most of the view is none to come
    // out from); a move out from under one may put the control under another, looked at anew.
    QScrollBar* bar = outer->verticalScrollBar();
    for (int round = 0; round < 3; ++round) {
        const QRect target(w->mapTo(window, QPoint(0, 0)), w->size());
        int shift = 0;
        for (const QRegion& part : coveringParts(w)) {
            const QRect cover = part.boundingRect();
            if (!part.intersects(target) || !view.intersects(cover) || cover.height() >= view.height() / 2) continue;
            if (cover.center().y() < view.center().y())
                shift = std::min(shift, target.top() - cover.bottom() - 1 - kMargin);
            else
                shift = std::max(shift, target.bottom() - cover.top() + 1 + kMargin);
        }
        const int was = bar->value();
        if (shift != 0) bar->setValue(was + shift);
        if (bar->value() == was) break;
    }
}

// What a click in the middle of the control sends: a press and a release.
void clickInTheMiddle(QWidget* w, const QRect& part) {
    QPointer<QWidget> target(w);
    const QPointF at = QRectF(part).center();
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

bool KeyboardFocus::keyboardInUse() { return instance().keyboard_; }

void KeyboardFocus::setParts(QWidget* control, std::function<QList<QRect>()> parts) {
    if (!control) return;
    KeyboardFocus& self = instance();
    const bool known = self.parts_.contains(control);
    self.parts_[control] = Parts{std::move(parts), 0};
    if (!known) connect(control, &QObject::destroyed, &self, [control] { instance().parts_.remove(control); });
}

void KeyboardFocus::setTabContinuation(QWidget* field, std::function<QWidget*()> panel) {
    if (!field) return;
    KeyboardFocus& self = instance();
    const bool known = self.continuations_.contains(field);
    self.continuations_[field] = std::move(panel);
    if (!known) connect(field, &QObject::destroyed, &self, [field] { instance().continuations_.remove(field); });
}

// Where Tab goes from `from` through a continuation: into the panel after its field, back
// to the field from the panel's first stop, on after the field from its last; nullptr
// when no continuation is concerned.
QWidget* KeyboardFocus::continued(QWidget* from, bool forward) {
    for (auto it = continuations_.cbegin(); it != continuations_.cend(); ++it) {
        QWidget* field = const_cast<QWidget*>(it.key());
        QWidget* panel = it.value() ? it.value()() : nullptr;
        if (!panel || !panel->isVisible() || !field->isVisible()) continue;
        const QList<QWidget*> stops = tabStopsUnder(panel);
        if (stops.isEmpty()) continue;
        if (from == field) return forward ? stops.first() : nullptr;
        const qsizetype at = stops.indexOf(from);
        if (at < 0) continue;
        if (!forward) return at == 0 ? field : stops[at - 1];
        if (at + 1 < stops.size()) return stops[at + 1];
        QWidget* next = nextStop(field, true);
        for (int i = 0; next && stops.contains(next) && i <= stops.size(); ++i) next = nextStop(next, true);
        return next && !stops.contains(next) ? next : field;
    }
    return nullptr;
}

int KeyboardFocus::currentPart(const QWidget* control) {
    const auto it = instance().parts_.constFind(control);
    return it == instance().parts_.constEnd() ? -1 : it->current;
}

// The arrows walk the parts in reading order: towards the left in a right-to-left control.
bool KeyboardFocus::movePart(QWidget* control, int key) {
    auto it = parts_.find(control);
    if (it == parts_.end()) return false;
    const int count = static_cast<int>(it->rects().size());
    const bool rtl = control->layoutDirection() == Qt::RightToLeft;
    int step = 0;
    if (key == Qt::Key_Left) step = rtl ? 1 : -1;
    if (key == Qt::Key_Right) step = rtl ? -1 : 1;
    if (key == Qt::Key_Home) step = -count;
    if (key == Qt::Key_End) step = count;
    if (step == 0 || count == 0) return false;
    it->current = std::clamp(it->current + step, 0, count - 1);
    if (control == target_) placeRing();
    return true;
}

QRect KeyboardFocus::ringedRect() const {
    const auto it = parts_.constFind(target_.data());
    if (it == parts_.constEnd()) return target_->rect();
    const QList<QRect> rects = it->rects();
    if (rects.isEmpty()) return target_->rect();
    return rects.at(std::clamp(it->current, 0, static_cast<int>(rects.size()) - 1)) & target_->rect();
}

QWidget* KeyboardFocus::nextStop(QWidget* from, bool forward) {
    QWidget* window = from ? from->window() : nullptr;
    if (!window) return nullptr;
    QWidget* root = OverlayLayer::topScopeOf(window);
    if (!root) root = window;
    const QList<QWidget*> stops = tabStopsUnder(root);
    if (stops.isEmpty()) return nullptr;
    const qsizetype n = stops.size();
    if (const qsizetype at = stops.indexOf(from); at >= 0) return stops[(at + (forward ? 1 : n - 1)) % n];
    // From a place that is no stop (a page, a control gone): the next stop in the focus order.
    QSet<const QWidget*> seen;
    for (QWidget* w = forward ? from->nextInFocusChain() : from->previousInFocusChain();
         w && w != from && !seen.contains(w); w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        seen.insert(w);
        if (stops.contains(w)) return w;
    }
    return forward ? stops.first() : stops.last();
}

bool KeyboardFocus::isTabStop(const QWidget* w) {
    if (!w || !couldStop(w)) return false;
    QWidget* root = OverlayLayer::topScopeOf(w->window());
    return tabStopsUnder(root ? root : w->window()).contains(const_cast<QWidget*>(w));
}

void KeyboardFocus::showStackPage(QStackedWidget* stack, int index) {
    if (!stack) return;
    QWidget* focus = QApplication::focusWidget();
    QWidget* leaving = stack->currentWidget();
    const bool focusLeaves = focus && leaving && index != stack->currentIndex() && leaving->isAncestorOf(focus);
    stack->setCurrentIndex(index);
    KeyboardFocus& self = instance();
    if (!focusLeaves || self.keyboard_) return;
    if (QWidget* handed = QApplication::focusWidget(); handed && stack->isAncestorOf(handed)) {
        self.anchor_ = stack->currentWidget();
        handed->clearFocus();
    }
}

QList<QWidget*> KeyboardFocus::tabStops(QWidget* root) { return root ? tabStopsUnder(root) : QList<QWidget*>{}; }

bool KeyboardFocus::moveByTab(QWidget* receiver, bool forward) {
    QWidget* focus = QApplication::focusWidget();
    QWidget* from = focus ? focus : (anchor_ && anchor_->window() == receiver->window() ? anchor_.data() : receiver);
    QWidget* next = continued(from, forward);
    if (!next) next = nextStop(from, forward);
    if (!next) return true;
    anchor_ = nullptr;
    if (auto it = parts_.find(next); it != parts_.end())
        it->current = forward ? 0 : std::max(0, static_cast<int>(it->rects().size()) - 1);
    walking_ = true;
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    walking_ = false;
    scrollIntoView(next);
    if (next == target_) placeRing();
    return true;
}

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event) {
    if (isPointerUse(event) && !clicking_) {
        keyboard_ = false;
        hideRing();
    }
    switch (event->type()) {
    case QEvent::CursorChange: {
        // A control of ours that shows the pointing hand is one the mouse can use: Tab
        // reaches it too (a click still leaves the focus where it was).
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->focusPolicy() == Qt::NoFocus && isCustomClickable(widget))
            widget->setFocusPolicy(Qt::TabFocus);
        break;
    }
    case QEvent::Shortcut: keyboard_ = true; break;
    case QEvent::FocusOut: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && !widget->isWindow()) {
            lastOut_ = widget;
            // Losing the focus by a Tab it did not press: it is being hidden, disabled or deleted.
            handingOn_ = !walking_ && isTabReason(static_cast<QFocusEvent*>(event)->reason()) &&
                (!widget->isVisible() || !widget->isEnabled());
        }
        if (watched == target_ && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) hideRing();
        break;
    }
    case QEvent::FocusIn: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->isWindow() || widget == ring_) break;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool handedOn = handingOn_;
        handingOn_ = false;
        if (isTabReason(reason) && handedOn && !walking_) {
            // Qt hands the focus on to the next widget when the focused one is hidden,
            // disabled or deleted: no key asked for that, so the focus goes nowhere and the
            // next Tab goes on from where the lost control was.
            anchor_ = lastOut_;
            hideRing();
            widget->clearFocus();
            break;
        }
        if (reason == Qt::ActiveWindowFocusReason) break;
        if (keyboard_ && isTabStop(widget))
            showRingFor(widget);
        else
            hideRing();
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isKeyboardUse(key)) keyboard_ = true;
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            auto* widget = qobject_cast<QWidget*>(watched);
            QWidget* focus = QApplication::focusWidget();
            const bool first = widget && (widget == focus || (!focus && widget->isWindow()));
            if (first && !(widget->window()->windowType() == Qt::Popup) && !typesTabs(widget))
                return moveByTab(widget, key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            break;
        }
        // A button pressed with Enter as with Space; auto-repeat presses it once.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (key->modifiers() & ~Qt::KeypadModifier) break;
        auto* focused = qobject_cast<QWidget*>(watched);
        if (focused && focused == QApplication::focusWidget() && parts_.contains(focused)) {
            if (movePart(focused, key->key())) return true;
            if (enter || key->key() == Qt::Key_Space) {
                if (!key->isAutoRepeat()) {
                    const QList<QRect> rects = parts_[focused].rects();
                    const int at = parts_[focused].current;
                    clicking_ = true;
                    clickInTheMiddle(focused, at < rects.size() ? rects.at(at) : focused->rect());
                    clicking_ = false;
                }
                return true;
            }
        }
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
            if (!key->isAutoRepeat()) {
                clicking_ = true;
                clickInTheMiddle(widget, widget->rect());
                clicking_ = false;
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
        // Scrolling or a page change moves or hides an ancestor, not the control;
        // a layer shown over it covers it.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (target_ && widget && widget != ring_ && !widget->isWindow() && widget->window() == target_->window())
            placeRing();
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
    // Only the part of the control (or of its ringed part) that its clipping parents let show.
    const QRect visible = target_->visibleRegion().boundingRect() & ringedRect();
    if (visible.isEmpty()) {
        ring_->hide();
        return;
    }
    const QRect inWindow(target_->mapTo(window, visible.topLeft()), visible.size());
    // Kept whole inside the window: at its edge the ring lies on the control's own border.
    const QRect box = inWindow.adjusted(-out, -out, out, out) & window->rect();
    // Never over a bar or a layer that lies over the control.
    const QRegion shown = QRegion(box) - coveringRegion(target_);
    if (shown.isEmpty()) {
        ring_->hide();
        return;
    }
    ring_->setGeometry(box);
    if (shown == QRegion(box))
        ring_->clearMask();
    else
        ring_->setMask(shown.translated(-box.topLeft()));
    ring_->show();
    ring_->raise();
    ring_->update();
}
