#include "ui/navigation/BackGesture.h"

#include "ui/foundation/OverlayLayer.h"
#include "ui/navigation/Navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace {

// The outermost navigator above `target`, else the outermost one of its window.
Navigator* outermostNavigator(QWidget* target) {
    Navigator* outer = nullptr;
    for (QWidget* w = target; w; w = w->parentWidget())
        if (auto* n = qobject_cast<Navigator*>(w)) outer = n;
    if (outer) return outer;
    QWidget* window = target->window();
    for (Navigator* n : window->findChildren<Navigator*>()) {
        bool nested = false;
        for (QWidget* w = n->parentWidget(); w && !nested; w = w->parentWidget()) nested = qobject_cast<Navigator*>(w);
        if (!nested && n->isVisible()) return n;
    }
    return nullptr;
}

// Offers Escape to the overlay layers from the top down: an entry that closes
// on it (or whose own guard takes it) ends the step, and so does a modal one
// that refuses; a non-modal one that refuses lets the next one answer.
bool closeTopLayer(QWidget* window) {
    OverlayLayer* layer = window->findChild<OverlayLayer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!layer) return false;
    const QList<OverlayEntry*> entries = layer->entries();
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        OverlayEntry* entry = *it;
        if (!entry->isVisible()) continue;
        const QPointer<OverlayEntry> alive(entry);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(entry, &escape);
        if (!alive || alive->isClosing() || escape.isAccepted() || alive->options().modal) return true;
    }
    return false;
}

}  // namespace

void BackGesture::install() {
    if (!qApp) return;
    if (qApp->findChild<BackGesture*>(QString(), Qt::FindDirectChildrenOnly)) return;
    qApp->installEventFilter(new BackGesture(qApp));
}

bool BackGesture::isBackGesture(const QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) return true;
        return key->key() == Qt::Key_Left && mods == Qt::AltModifier;
    }
    if (event->type() == QEvent::MouseButtonPress)
        return static_cast<const QMouseEvent*>(event)->button() == Qt::BackButton;
    return false;
}

bool BackGesture::goBack(QWidget* target) {
    if (!target) return false;
    QWidget* window = target->window();
    if (closeTopLayer(window)) return true;
    if (Navigator* navigator = outermostNavigator(target)) {
        navigator->maybePop();
        return true;
    }
    return false;
}

bool BackGesture::eventFilter(QObject* watched, QEvent* event) {
    if (dispatching_ || !watched->isWidgetType() || !isBackGesture(event)) return false;
    auto* target = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->isAutoRepeat()) return true;
    // A pop-up menu or list closes first; Qt closes it on Escape itself.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return false;
        popup->close();
        return true;
    }
    dispatching_ = true;
    const bool handled = goBack(target);
    dispatching_ = false;
    return handled;
}
