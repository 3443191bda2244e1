/*
 * Keeps the current device type and column count for the widgets below it and announces changes. A
 * resize runs rebuild(), which stores the new data, resizes the child and then emits the signals.
 * Dependents registered through listen() get a small helper object that finds their scope by
 * walking up the parents and follows layoutChanged.
 */
#include "ui/foundation/ResponsiveScope.h"

#include "core/PlatformInfo.h"
#include "ui/foundation/FrameScheduler.h"

#include <QEvent>
#include <QPointer>
#include <QResizeEvent>

ResponsiveScope::ResponsiveScope(QWidget* parent) : QWidget(parent) { data_ = ResponsiveData::forSize(QSizeF(size())); }

void ResponsiveScope::setChild(QWidget* child) {
    if (child_ == child) return;
    // The old child is destroyed at once, so the new child must not be inside it.
    delete child_.data();
    child_ = child;
    if (child) {
        child->setParent(this);
        child->setGeometry(rect());
        child->show();
    }
}

ResponsiveScope* ResponsiveScope::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* s = qobject_cast<ResponsiveScope*>(const_cast<QWidget*>(w))) return s;
    return nullptr;
}

void ResponsiveScope::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    frames::FrameScope frame;
    rebuild(QSizeF(event->size()));
}

void ResponsiveScope::rebuild(const QSizeF& size) {
    // The device type is settled before the children are laid out: a child that
    // reads it while it takes its new size sees the new window, not the last one.
    PlatformInfo::instance().updateDeviceType(size);
    const ResponsiveData next = ResponsiveData::forSize(size);
    const bool relayout = !next.sameLayoutAs(data_);
    // Stored before the child is resized, so that a resize handler below already reads the new
    // data through of(). The comparison above needs the old value and has to come first.
    data_ = next;
    if (child_) child_->setGeometry(rect());
    // Sent on every rebuild, ahead of layoutChanged, even when device type and columns stay the
    // same.
    Q_EMIT windowSizeChanged(size);
    if (relayout) Q_EMIT layoutChanged();
}

namespace {
// Connects a dependent to its scope once it sits under one.
class ResponsiveListener : public QObject {
public:
    ResponsiveListener(QWidget* dependent, std::function<void()> fn)
        : QObject(dependent), dependent_(dependent), fn_(std::move(fn)) {
        // Being a child of the dependent, the listener goes away with it and takes the connection
        // along. The callback does not run on connecting, so the dependent has to read its first
        // state itself.
        dependent->installEventFilter(this);
        tryConnect();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // ParentChange reaches only the widget that was itself reparented; Show also catches a
        // dependent whose ancestor was moved under a scope.
        if (watched == dependent_ && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show))
            tryConnect();
        return false;
    }

private:
    void tryConnect() {
        ResponsiveScope* scope = ResponsiveScope::of(dependent_);
        // Repeated Show events under the same scope stop here; otherwise each would add a
        // connection and the callback would run several times per change.
        if (scope == scope_) return;
        disconnect(conn_);
        scope_ = scope;
        if (scope) conn_ = connect(scope, &ResponsiveScope::layoutChanged, this, [this] { fn_(); });
    }
    QWidget* dependent_;
    std::function<void()> fn_;
    QPointer<ResponsiveScope> scope_;
    QMetaObject::Connection conn_;
};
}  // namespace

void ResponsiveScope::listen(QWidget* dependent, std::function<void()> onChange) {
    if (!dependent || !onChange) return;
    new ResponsiveListener(dependent, std::move(onChange));
}
