#include "ui/foundation/AppScrollBehavior.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScroller>
#include <QScrollerProperties>
#include <QTextEdit>

namespace {
const char* const kAppliedProperty = "kavoroDragScroll";
const char* const kOptOutProperty = "kavoroNoDragScroll";
}

namespace AppScrollPhysics {

void apply(QAbstractScrollArea* area) {
    if (!area || isApplied(area)) return;
    area->setProperty(kAppliedProperty, true);
    QWidget* viewport = area->viewport();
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

} // namespace AppScrollPhysics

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
