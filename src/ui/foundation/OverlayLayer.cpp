/*
 * Stacks sheets, dialogs and plain panels as child widgets over a top-level window and answers
 * each with a future. The layer builds an entry, lays it out, shows it and opens a focus scope for
 * modal ones; sheets and dialogs then animate a shown fraction from 0 to 1. Closing finishes the
 * future first, gives the focus back, animates out if needed and deletes the entry a turn later.
 * Open scopes form a stack in the layer, and while it holds one, an application-wide filter keeps
 * the page below from taking clicks, Enter or Space.
 */
#include "ui/foundation/OverlayLayer.h"

#include "ui/foundation/NavigationTimings.h"
#include "ui/foundation/RouteTransition.h"
#include "ui/foundation/Theme.h"

#include <algorithm>
#include <cmath>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPromise>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace {
const char* const kLayerName = "kavoroOverlayLayer";

// The surface a sheet or dialog content sits on.
class OverlaySurface : public QWidget {
public:
    // Adding the content to the layout makes this surface its parent. The entry relies on that: it
    // finds the surface as content_->parentWidget() when it lays out, fades or tests a press.
    OverlaySurface(QWidget* parent, QWidget* content, QColor background, int topRadius, int radius)
        : QWidget(parent), background_(background), topRadius_(topRadius), radius_(radius) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(content);
        content->show();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (background_.alpha() == 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF r = rect();
        // A top radius wins over the plain one. It rounds only the upper corners, since a sheet's
        // lower edge meets the bottom of the window.
        if (topRadius_ > 0) {
            const double t = topRadius_;
            path.moveTo(r.left(), r.bottom());
            path.lineTo(r.left(), r.top() + t);
            path.quadTo(r.left(), r.top(), r.left() + t, r.top());
            path.lineTo(r.right() - t, r.top());
            path.quadTo(r.right(), r.top(), r.right(), r.top() + t);
            path.lineTo(r.right(), r.bottom());
            path.closeSubpath();
        } else {
            path.addRoundedRect(r, radius_, radius_);
        }
        p.fillPath(path, background_);
    }

private:
    QColor background_;
    int topRadius_;
    int radius_;
};

// An already finished future with an invalid value, so a caller whose overlay could not open sees
// the same answer as after a dismissal.
QFuture<QVariant> noneFuture() {
    QPromise<QVariant> p;
    p.start();
    p.addResult(QVariant());
    p.finish();
    return p.future();
}
}  // namespace

// ---------------------------------------------------------------- OverlayEntry

OverlayEntry::OverlayEntry(QWidget* window, QWidget* content, Kind kind, const OverlayOptions& options)
    : QWidget(window), content_(content), kind_(kind), options_(options),
      promise_(std::make_shared<QPromise<QVariant>>()) {
    promise_->start();
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("kavoroOverlayEntry"));
}

// An entry can go down with its window without close() having run. Its future is then finished
// here with an invalid value, so nobody waits on it forever; after a close() it is finished
// already and is left alone.
OverlayEntry::~OverlayEntry() {
    if (OverlayLayer* layer = OverlayLayer::existing(parentWidget())) layer->forgetScope(this);
    if (!promise_->future().isFinished()) {
        promise_->addResult(QVariant());
        promise_->finish();
    }
}

QFuture<QVariant> OverlayEntry::result() const { return promise_->future(); }

OverlayEntry* OverlayEntry::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* e = qobject_cast<OverlayEntry*>(const_cast<QWidget*>(w))) return e;
    return nullptr;
}

void OverlayEntry::close(const QVariant& value) {
    if (closing_) return;
    // Set before the signal goes out, so a listener of aboutToClose that calls close() again
    // returns at once and the promise is finished only once.
    closing_ = true;
    closeValue_ = value;
    Q_EMIT aboutToClose();
    // The result is out before the exit animation starts: whoever waits for it can go on while the
    // sheet or dialog is still leaving the screen.
    promise_->addResult(value);
    promise_->finish();
    // The focus leaves now too, not after the animation. Until it is hidden the entry still covers
    // the window and swallows presses, but closing_ keeps them from dismissing it again.
    if (OverlayLayer* layer = OverlayLayer::existing(parentWidget())) layer->closeScope(this);
    const auto& t = navigationTimings();
    if (kind_ == Kind::sheet)
        animateTo(0, t.sheetExitMs, [this] { finishClose(); });
    else if (kind_ == Kind::dialog)
        animateTo(0, t.dialogExitMs, [this] { finishClose(); });
    else
        finishClose();
}

void OverlayEntry::finishClose() {
    hide();
    QPointer<OverlayEntry> guard(this);
    // Deleting waits for the next turn because this can run inside the entry's own press handler
    // or its animation's finished signal. The guard covers an entry that was deleted in the
    // meantime.
    QTimer::singleShot(0, parentWidget(), [guard] { delete guard.data(); });
}

// Moves shown_ from its present value to the target, then calls done. A sheet closed while only
// 0.4 shown slides from 0.4 to 0 over the whole exit time, without first jumping to 1.
void OverlayEntry::animateTo(double target, int nominalMs, std::function<void()> done) {
    if (animation_) {
        // Cut off before it is stopped, so the replaced animation can neither move shown_ again
        // nor run its own done.
        animation_->disconnect(this);
        animation_->stop();
    }
    const int ms = scaledMs(nominalMs);
    auto apply = [this](double v) {
        shown_ = v;
        if (kind_ == Kind::sheet) layoutSheet();
        if (kind_ == Kind::dialog && content_ && content_->parentWidget() != this) {
            // The fade's effect exists only while fading, so a shown dialog
            // paints directly (and its own effects are not nested in it).
            QWidget* surface = content_->parentWidget();
            if (v >= 1.0) {
                surface->setGraphicsEffect(nullptr);
            } else {
                auto* fx = qobject_cast<QGraphicsOpacityEffect*>(surface->graphicsEffect());
                if (!fx) {
                    // A dialog that was fully shown has lost its effect, so the first step of its
                    // fade out makes a new one.
                    fx = new QGraphicsOpacityEffect(surface);
                    surface->setGraphicsEffect(fx);
                }
                fx->setOpacity(v);
            }
        }
        update();
    };
    if (ms <= 0) {
        apply(target);
        // Even with no time to animate, done runs on a later turn, so callers can count on it not
        // running inside this call.
        if (done) QTimer::singleShot(0, this, done);
        return;
    }
    auto* anim = new QVariantAnimation(this);
    // The fraction reached so far, which differs from 0 and 1 when an animation is interrupted.
    anim->setStartValue(shown_);
    anim->setEndValue(target);
    anim->setDuration(ms);
    anim->setEasingCurve(kind_ == Kind::sheet ? easeOutCubicCurve() : easeOutCurve());
    connect(anim, &QVariantAnimation::valueChanged, this, [apply](const QVariant& v) { apply(v.toDouble()); });
    connect(anim, &QVariantAnimation::finished, this, [apply, target, done] {
        // Ends on the exact target, because a dialog drops its opacity effect only once the value
        // reaches 1.
        apply(target);
        if (done) done();
    });
    animation_ = anim;
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void OverlayEntry::relayout() {
    if (QWidget* w = parentWidget()) setGeometry(w->rect());
    if (kind_ == Kind::sheet)
        layoutSheet();
    else if (kind_ == Kind::dialog)
        layoutDialog();
    else if (relayout_)
        relayout_(this);
    // The entry spans the whole window, so a non-modal one is masked down to its content and
    // presses beside it reach the window below. The mask is set only here: after moving the
    // content, call relayout() again or it will be clipped to its old place.
    if (!options_.modal && content_) setMask(QRegion(content_->geometry()));
}

// The sheet keeps its full height and slides by its y alone. In a window 900 high with the 9/16
// limit, maxH is 506; a sheet wanting 600 gets 506, and at shown_ 0.5 its top lies at 900 - 253 =
// 647.
void OverlayEntry::layoutSheet() {
    QWidget* surface = content_ ? content_->parentWidget() : nullptr;
    if (!surface || surface == this) return;
    const int w = std::min(width(), theme::kSheetMaxWidth);
    const int maxH = options_.modal && sheetMaxHeightFraction_ < 1.0
        ? static_cast<int>(height() * sheetMaxHeightFraction_)
        : height();
    int h = surface->hasHeightForWidth() ? surface->heightForWidth(w) : surface->sizeHint().height();
    // The lower bound is itself capped at maxH, since std::clamp needs its bounds in order and a
    // surface's minimum can exceed a small window.
    h = std::clamp(h, std::min(surface->minimumSizeHint().height(), maxH), maxH);
    const int x = (width() - w) / 2;
    const int y = height() - static_cast<int>(std::lround(h * shown_));
    surface->setGeometry(x, y, w, h);
}

void OverlayEntry::layoutDialog() {
    QWidget* surface = content_ ? content_->parentWidget() : nullptr;
    if (!surface || surface == this) return;
    // Leaves 40 pixels at each side and 24 above and below. In a 400 by 700 window, a surface
    // hinting 500 by 300 that can shrink becomes 320 by 300 and sits at (40, 200); with a minimum
    // width of 360 it gets 360 and sits at x = 20.
    const QSize avail(std::max(0, width() - 80), std::max(0, height() - 48));
    // Content that cannot shrink to the usual margins (a card that holds its shadow's room
    // at its edges) takes what it needs up to the window's edges, still centred.
    QSize s = surface->sizeHint().boundedTo(avail).expandedTo(surface->minimumSizeHint().boundedTo(size()));
    // Asked only after the width is settled, because wrapped text grows taller in a narrower
    // surface.
    if (surface->hasHeightForWidth()) s.setHeight(std::min(avail.height(), surface->heightForWidth(s.width())));
    surface->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
}

void OverlayEntry::paintEvent(QPaintEvent*) {
    QColor c = options_.barrierColor;
    if (c.alpha() == 0) return;
    // The barrier of a sheet or dialog fades along with shown_; a plain entry paints its own at
    // full strength from the start.
    if (kind_ != Kind::plain) c.setAlphaF(c.alphaF() * shown_);
    QPainter p(this);
    p.fillRect(rect(), c);
}

void OverlayEntry::mousePressEvent(QMouseEvent* event) {
    // Accepted in any case, so the press does not travel on to the window that is this entry's
    // parent.
    event->accept();
    const QWidget* inner = content_ ? (kind_ == Kind::plain ? content_.data() : content_->parentWidget()) : nullptr;
    // A press the content itself ignored bubbles up to here and must not count as one on the
    // barrier.
    if (inner && inner->geometry().contains(event->position().toPoint())) return;
    if (options_.dismissOnBarrierTap && !closing_) dismiss();
}

// Escape arrives here when the focused child leaves it unhandled. An entry that does not close on
// it hands it to QWidget, which lets it go on to the parent.
void OverlayEntry::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && options_.dismissOnEscape && !closing_) {
        event->accept();
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------- OverlayLayer

OverlayLayer::OverlayLayer(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QLatin1String(kLayerName));
    // This filter stays for the layer's whole life, to follow resizes. The one on the application
    // is there only while a scope is open.
    window->installEventFilter(this);
}

OverlayLayer::~OverlayLayer() {
    if (qApp) qApp->removeEventFilter(this);
}

OverlayLayer* OverlayLayer::of(QWidget* widget) {
    if (!widget) return nullptr;
    if (OverlayLayer* layer = existing(widget)) return layer;
    return new OverlayLayer(widget->window());
}

// The window itself is the registry: the layer is its direct child under a fixed name, so any
// widget inside finds the same one and none is created here.
OverlayLayer* OverlayLayer::existing(const QWidget* widget) {
    if (!widget) return nullptr;
    return widget->window()->findChild<OverlayLayer*>(QLatin1String(kLayerName), Qt::FindDirectChildrenOnly);
}

OverlayEntry* OverlayLayer::add(QWidget* content, OverlayEntry::Kind kind, const OverlayOptions& options) {
    return new OverlayEntry(window_, content, kind, options);
}

OverlayEntry* OverlayLayer::insert(QWidget* content, const OverlayOptions& options) {
    // On failure the content is left untouched and still belongs to the caller. On success the
    // entry becomes its ancestor and deletes it.
    if (!window_ || !content) return nullptr;
    OverlayEntry* entry = add(content, OverlayEntry::Kind::plain, options);
    content->setParent(entry);
    content->show();
    entry->setGeometry(window_->rect());
    entry->relayout();
    entry->show();
    entry->raise();
    // Only a modal entry takes the focus; a non-modal one leaves it, and the rest of the window,
    // as they were.
    if (options.modal) openScope(entry);
    return entry;
}

OverlayEntry* OverlayLayer::showSheet(QWidget* content, const SheetOptions& sheet) {
    if (!window_ || !content) return nullptr;
    OverlayOptions options;
    options.barrierColor = QColor::fromRgba(theme::kSheetBarrier);
    options.dismissOnBarrierTap = sheet.dismissible;
    options.dismissOnEscape = sheet.dismissible;
    OverlayEntry* entry = add(content, OverlayEntry::Kind::sheet, options);
    // Without scrollControlled a window 800 high gives the sheet at most 450.
    entry->sheetMaxHeightFraction_ = sheet.scrollControlled ? 1.0 : 9.0 / 16.0;
    const QColor bg = sheet.backgroundColor.value_or(QColor::fromRgba(theme::kSheetDefaultBackground));
    new OverlaySurface(entry, content, bg, theme::kSheetTopRadius, 0);
    present(entry, navigationTimings().sheetEnterMs);
    return entry;
}

OverlayEntry* OverlayLayer::showDialog(QWidget* content, const DialogOptions& dialog) {
    if (!window_ || !content) return nullptr;
    OverlayOptions options;
    options.barrierColor = dialog.barrierColor;
    options.dismissOnBarrierTap = dialog.barrierDismissible;
    options.dismissOnEscape = dialog.escapeDismissible;
    OverlayEntry* entry = add(content, OverlayEntry::Kind::dialog, options);
    auto* surface = new OverlaySurface(entry, content, Qt::transparent, 0, 0);
    auto* fx = new QGraphicsOpacityEffect(surface);
    // Fully transparent before the first paint, since present() sets shown_ without touching the
    // effect and the dialog would otherwise flash at full strength.
    fx->setOpacity(0);
    surface->setGraphicsEffect(fx);
    present(entry, navigationTimings().dialogEnterMs);
    return entry;
}

// The order matters. shown_ is 0 before the layout, so a sheet starts just below the window's
// bottom edge, and the entry is visible before its scope asks for the focus.
void OverlayLayer::present(OverlayEntry* entry, int enterMs) {
    entry->shown_ = 0;
    entry->setGeometry(window_->rect());
    entry->relayout();
    entry->show();
    entry->raise();
    openScope(entry);
    entry->animateTo(1, enterMs, nullptr);
}

QList<OverlayEntry*> OverlayLayer::entries() const {
    QList<OverlayEntry*> list;
    if (!window_) return list;
    // Qt keeps child widgets in stacking order and raise() moves one to the end, so the last entry
    // in the list is the topmost. Entries on their way out are skipped.
    for (QObject* o : window_->children())
        if (auto* e = qobject_cast<OverlayEntry*>(o); e && !e->isClosing()) list.append(e);
    return list;
}

OverlayEntry* OverlayLayer::topEntry() const {
    const auto list = entries();
    return list.isEmpty() ? nullptr : list.last();
}

bool OverlayLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Resize) {
        for (QObject* o : window_->children())
            if (auto* e = qobject_cast<OverlayEntry*>(o)) e->relayout();
    }
    if (scopes_.isEmpty()) return QObject::eventFilter(watched, event);
    if (refusesOutside(watched, event)) {
        // A press under an open entry is one on its barrier, wherever it was sent.
        const Scope* top = topScope();
        auto* entry = top ? qobject_cast<OverlayEntry*>(top->layer.data()) : nullptr;
        // Only the press dismisses. Its release and a double click outside are swallowed too, but
        // do nothing more. For a panel that is no OverlayEntry, the press is just swallowed.
        if (entry && event->type() == QEvent::MouseButtonPress && entry->options().dismissOnBarrierTap &&
            !entry->isClosing())
            entry->dismiss();
        return true;
    }
    // The open layer takes the focus once it shows.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        const Scope* top = topScope();
        QWidget* focus = QApplication::focusWidget();
        // Content that already took the focus for one of its own fields keeps it.
        if (top && watched == top->layer && !(focus && (focus == top->layer || top->layer->isAncestorOf(focus))))
            top->layer->setFocus(Qt::OtherFocusReason);
    }
    // A focus that lands outside the open layer (a page control shown anew) goes back into it.
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // Widgets the scope lets through, and those in other windows, may keep the focus.
        if (!widget->isWindow() && !reachable(widget))
            if (const Scope* top = topScope()) top->layer->setFocus(Qt::OtherFocusReason);
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- focus scopes

void OverlayLayer::openScope(QWidget* layer, const QList<QWidget*>& passThrough) {
    if (!layer || !window_) return;
    Scope scope;
    scope.layer = layer;
    for (QWidget* w : passThrough) scope.passThrough.append(w);
    QWidget* focus = QApplication::focusWidget();
    const bool focusInside = focus && (focus == layer || layer->isAncestorOf(focus));
    for (const Scope& open : scopes_)
        if (open.layer == layer) return;
    if (focus && !focusInside && focus->window() == window_) scope.previousFocus = focus;
    if (scopes_.isEmpty() && qApp) qApp->installEventFilter(this);
    // Appended before the focus moves: the event filter would otherwise judge the new layer by the
    // scope below it and send the focus back there.
    scopes_.append(scope);
    if (!focusInside) layer->setFocus(Qt::OtherFocusReason);
}

void OverlayLayer::closeScope(QWidget* layer) {
    qsizetype at = -1;
    for (qsizetype i = 0; i < scopes_.size(); ++i)
        if (scopes_[i].layer == layer) at = i;
    if (at < 0) return;
    const QPointer<QWidget> back = scopes_[at].previousFocus;
    QWidget* focus = QApplication::focusWidget();
    const Scope& closing = scopes_[at];
    auto holds = [focus](const QWidget* w) { return w && (w == focus || w->isAncestorOf(focus)); };
    // Worked out before forgetScope() removes the entry that closing refers to. A missing focus,
    // or one in another window, counts as held, so this window still gets its former focus back.
    const bool held = !focus || focus->window() != window_ || holds(closing.layer) ||
        std::any_of(closing.passThrough.cbegin(), closing.passThrough.cend(),
                    [&](const QPointer<QWidget>& p) { return holds(p.data()); });
    forgetScope(layer);
    // Only a focus the closing layer held moves: one already elsewhere stays.
    if (!held) return;
    // The closed scope is gone by now, so reachable() goes by the next one down. A former focus
    // that is hidden, disabled or outside that scope is passed over for the scope's layer, and
    // with no scope left the focus is cleared.
    if (back && back->isVisible() && back->isEnabled() && reachable(back))
        back->setFocus(Qt::OtherFocusReason);
    else if (const Scope* top = topScope())
        top->layer->setFocus(Qt::OtherFocusReason);
    else if (focus)
        focus->clearFocus();
}

void OverlayLayer::forgetScope(QWidget* layer) {
    // Also sweeps out scopes whose layer was deleted without being closed, so the application
    // filter goes away with the last live one.
    scopes_.removeIf([layer](const Scope& s) { return !s.layer || s.layer == layer; });
    if (scopes_.isEmpty() && qApp) qApp->removeEventFilter(this);
}

// A layer that slides in is open before it first shows.
const OverlayLayer::Scope* OverlayLayer::topScope() const {
    for (auto it = scopes_.crbegin(); it != scopes_.crend(); ++it)
        if (it->layer) return &*it;
    return nullptr;
}

QWidget* OverlayLayer::topScopeOf(const QWidget* window) {
    const OverlayLayer* layer = existing(window);
    const Scope* top = layer ? layer->topScope() : nullptr;
    return top ? top->layer.data() : nullptr;
}

bool OverlayLayer::inTopScope(const QWidget* widget) {
    const OverlayLayer* layer = existing(widget);
    return !layer || layer->reachable(widget);
}

bool OverlayLayer::reachable(const QWidget* widget) const {
    const Scope* top = topScope();
    // A scope binds only its own window: widgets of other top-level windows, separate popups
    // included, always count as reachable.
    if (!top || !widget || widget->window() != window_) return true;
    auto within = [widget](const QWidget* holder) {
        return holder && (holder == widget || holder->isAncestorOf(widget));
    };
    if (within(top->layer)) return true;
    return std::any_of(top->passThrough.cbegin(), top->passThrough.cend(),
                       [&](const QPointer<QWidget>& p) { return within(p.data()); });
}

// What lies under the open layer takes neither clicks nor the keys that press it;
// the back button and Escape still reach the back handling.
bool OverlayLayer::refusesOutside(QObject* watched, QEvent* event) const {
    if (!watched->isWidgetType()) return false;
    const auto* widget = static_cast<const QWidget*>(watched);
    // The entries lie over one another by themselves: a press on one below the top is its own.
    if (OverlayEntry::of(widget)) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const Qt::MouseButton button = static_cast<const QMouseEvent*>(event)->button();
        if (button == Qt::BackButton || button == Qt::ForwardButton) return false;
        return !reachable(widget);
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const int key = static_cast<const QKeyEvent*>(event)->key();
        // Only the keys that activate a focused button are held back; Tab, Escape and the rest
        // pass through here.
        const bool presses = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
        return presses && !reachable(widget);
    }
    default: return false;
    }
}

// ---------------------------------------------------------------- free forms

QFuture<QVariant> showSheetOver(QWidget* anyWidget, QWidget* content, const SheetOptions& options) {
    OverlayLayer* layer = OverlayLayer::of(anyWidget);
    OverlayEntry* entry = layer ? layer->showSheet(content, options) : nullptr;
    if (!entry) {
        delete content;
        return noneFuture();
    }
    return entry->result();
}

QFuture<QVariant> showDialogOver(QWidget* anyWidget, QWidget* content, const DialogOptions& options) {
    OverlayLayer* layer = OverlayLayer::of(anyWidget);
    OverlayEntry* entry = layer ? layer->showDialog(content, options) : nullptr;
    if (!entry) {
        delete content;
        return noneFuture();
    }
    return entry->result();
}

bool closeOverlayOf(const QWidget* widget, const QVariant& value) {
    OverlayEntry* entry = OverlayEntry::of(widget);
    // An entry already closing has delivered its result, so the new value could no longer reach
    // anyone; false tells the caller so.
    if (!entry || entry->isClosing()) return false;
    entry->close(value);
    return true;
}
