#include "ui/foundation/AppScrollBehavior.h"

#include <algorithm>
#include <cstdlib>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>
#include <QScrollEvent>
#include <QScrollPrepareEvent>
#include <QTextEdit>
#include <QWheelEvent>

namespace {
const char* const kAppliedProperty = "kavoroDragScroll";
const char* const kOptOutProperty = "kavoroNoDragScroll";

// Two things the scroll area does not do by itself:
// - In a right-to-left area the horizontal bar's value grows towards the left,
//   while the scroller's content position grows towards the right: a drag
//   would move the content against the pointer. The position is mirrored on
//   the way in and out.
// - A rail (a horizontal-only area) takes the vertical wheel, so that a mouse
//   without a sideways wheel can move along it; at the rail's end the wheel
//   goes on to the page.
class ScrollAreaFixes : public QObject {
public:
    explicit ScrollAreaFixes(QAbstractScrollArea* area) : QObject(area), area_(area) {
        // The scroller and the wheel talk to the viewport.
        area->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (forwarding_ || (type != QEvent::ScrollPrepare && type != QEvent::Scroll && type != QEvent::Wheel))
            return false;
        // While the area is torn down its children, the viewport among them, still get events: from the moment
        // its scroll area part is gone it is no scroll area any more, and nothing of it may be touched.
        if (qobject_cast<QAbstractScrollArea*>(parent()) != area_ || watched != area_->viewport()) return false;
        if (area_->isRightToLeft()) {
            if (event->type() == QEvent::ScrollPrepare)
                return prepareMirrored(static_cast<QScrollPrepareEvent*>(event));
            if (event->type() == QEvent::Scroll) return scrollMirrored(static_cast<QScrollEvent*>(event));
        }
        if (event->type() == QEvent::Wheel) return wheelAlongRail(static_cast<QWheelEvent*>(event));
        return false;
    }

private:
    bool prepareMirrored(QScrollPrepareEvent* e) {
        forwarding_ = true;
        QCoreApplication::sendEvent(area_->viewport(), e);
        forwarding_ = false;
        const QPointF pos = e->contentPos();
        e->setContentPos(QPointF(area_->horizontalScrollBar()->maximum() - pos.x(), pos.y()));
        return true;
    }
    bool scrollMirrored(QScrollEvent* e) {
        const QPointF pos = e->contentPos();
        const QPointF over = e->overshootDistance();
        QScrollEvent mirrored(QPointF(area_->horizontalScrollBar()->maximum() - pos.x(), pos.y()),
                              QPointF(-over.x(), over.y()), e->scrollState());
        forwarding_ = true;
        QCoreApplication::sendEvent(area_->viewport(), &mirrored);
        forwarding_ = false;
        e->setAccepted(mirrored.isAccepted());
        return true;
    }
    bool wheelAlongRail(QWheelEvent* e) {
        QScrollBar* along = area_->horizontalScrollBar();
        const QPoint angle = e->angleDelta();
        const bool rail = along->maximum() > 0 && area_->verticalScrollBar()->maximum() == 0;
        if (!rail || std::abs(angle.y()) <= std::abs(angle.x())) return false;
        // Wheel down goes on in the reading direction: the bar's value grows either way.
        const int step = !e->pixelDelta().isNull()
            ? -e->pixelDelta().y()
            : -angle.y() * QApplication::wheelScrollLines() * along->singleStep() / 120;
        const int target = std::clamp(along->value() + step, along->minimum(), along->maximum());
        if (target == along->value()) return passToPage(e);
        along->setValue(target);
        e->accept();
        return true;
    }
    // At the rail's end the page scrolls on: the wheel goes to the scroll area around the rail.
    bool passToPage(QWheelEvent* e) {
        QAbstractScrollArea* page = nullptr;
        for (QWidget* w = area_->parentWidget(); w && !page; w = w->parentWidget())
            page = qobject_cast<QAbstractScrollArea*>(w);
        if (!page) return false;
        const QPointF at = page->viewport()->mapFromGlobal(e->globalPosition());
        QWheelEvent copy(at, e->globalPosition(), e->pixelDelta(), e->angleDelta(), e->buttons(), e->modifiers(),
                         e->phase(), e->inverted(), e->source());
        QCoreApplication::sendEvent(page->viewport(), &copy);
        e->accept();
        return true;
    }

    QAbstractScrollArea* area_;
    bool forwarding_ = false;
};
}  // namespace

namespace AppScrollPhysics {

void apply(QAbstractScrollArea* area) {
    if (!area || isApplied(area)) return;
    area->setProperty(kAppliedProperty, true);
    QWidget* viewport = area->viewport();
    new ScrollAreaFixes(area);
    QScroller::grabGesture(viewport, QScroller::LeftMouseButtonGesture);
    QScroller* scroller = QScroller::scroller(viewport);
    QScrollerProperties props = scroller->scrollerProperties();
    // Bounce at the edges, and allow it even when the content fits.
    props.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootAlwaysOn));
    props.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootWhenScrollable));
    props.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.5);
    props.setScrollMetric(QScrollerProperties::OvershootScrollDistanceFactor, 0.1);
    props.setScrollMetric(QScrollerProperties::DecelerationFactor, 0.125);
    // A short press still clicks: dragging starts only after a few pixels.
    props.setScrollMetric(QScrollerProperties::DragStartDistance, 0.004);
    props.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0.0);
    scroller->setScrollerProperties(props);
    if (auto* view = qobject_cast<QAbstractItemView*>(area)) {
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    }
}

bool isApplied(const QAbstractScrollArea* area) { return area && area->property(kAppliedProperty).toBool(); }

}  // namespace AppScrollPhysics

void AppScrollBehavior::install() {
    if (!qApp) return;
    if (qApp->findChild<AppScrollBehavior*>(QString(), Qt::FindDirectChildrenOnly)) return;
    auto* behavior = new AppScrollBehavior(qApp);
    qApp->installEventFilter(behavior);
}

bool AppScrollBehavior::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish && watched->isWidgetType()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(watched);
        if (area && !AppScrollPhysics::isApplied(area) && !area->property(kOptOutProperty).toBool() &&
            !qobject_cast<QTextEdit*>(area) && !qobject_cast<QPlainTextEdit*>(area)) {
            bool inComboPopup = false;
            for (QWidget* w = area->parentWidget(); w; w = w->parentWidget())
                if (qobject_cast<QComboBox*>(w) || w->inherits("QComboBoxPrivateContainer")) inComboPopup = true;
            if (!inComboPopup) AppScrollPhysics::apply(area);
        }
    }
    return QObject::eventFilter(watched, event);
}
