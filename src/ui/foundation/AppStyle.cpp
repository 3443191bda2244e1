#include "ui/foundation/AppStyle.h"

#include "ui/foundation/TextSideAlignment.h"
#include "ui/foundation/Theme.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace {
const char* const kDrawnProperty = "kavoroAppStyleDrawn";
const char* const kNeutralBarSheet = "QScrollBar{background:none;border-style:native;}";

void markDrawn(QObject* bar, bool drawn) {
    if (bar->property(kDrawnProperty).toBool() != drawn) bar->setProperty(kDrawnProperty, drawn);
}

// The handle's rectangle along the groove: as long as the visible share of
// the content, never shorter than the minimum, placed by the value.
QRect scrollHandleRect(const QStyleOptionSlider& bar) {
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const QRect groove = bar.rect;
    const int length = horizontal ? groove.width() : groove.height();
    const qint64 range = qint64(bar.maximum) - bar.minimum;
    int handle = length;
    if (range > 0) {
        handle = int(qint64(length) * bar.pageStep / (range + bar.pageStep));
        handle = std::clamp(handle, std::min(length, AppStyle::kScrollBarHandleMin), length);
    }
    const int offset =
        QStyle::sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition, length - handle, bar.upsideDown);
    const QRect r = horizontal ? QRect(groove.x() + offset, groove.y(), handle, groove.height())
                               : QRect(groove.x(), groove.y() + offset, groove.width(), handle);
    return QStyle::visualRect(bar.direction, groove, r);
}
}  // namespace

AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void AppStyle::install() {
    if (!qApp || qobject_cast<AppStyle*>(QApplication::style())) return;
    QApplication::setStyle(new AppStyle());
}

bool AppStyle::drewScrollBar(const QWidget* scrollBar) {
    return scrollBar && scrollBar->property(kDrawnProperty).toBool();
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case PM_ScrollBarExtent: return kScrollBarExtent;
    case PM_ScrollBarSliderMin: return kScrollBarHandleMin;
    case PM_ScrollView_ScrollBarSpacing: return 0;
    case PM_ScrollView_ScrollBarOverlap: return 0;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int AppStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returnData) const {
    switch (hint) {
    // A slider the user points at goes to the pointed value, not a page toward it.
    case SH_Slider_AbsoluteSetButtons: return Qt::LeftButton;
    case SH_Slider_PageSetButtons: return Qt::NoButton;
    case SH_ScrollBar_LeftClickAbsolutePosition: return true;
    case SH_ScrollBar_ContextMenu: return false;
    case SH_ScrollView_FrameOnlyAroundContents: return false;
    // An underlined shortcut letter is set apart from the rest of its word: in Persian it stops joining
    // the next letter ("باز" would read "ب از"). Labels, buttons and menus show their words whole; the
    // shortcut keys still work.
    case SH_UnderlineShortcut: return false;
    // A standard button's icon (a desktop's theme gives them to dialog and message-box buttons) pushes its
    // Persian label past the button's edge in a right-to-left box; the client's buttons carry words alone.
    case SH_DialogButtonBox_ButtonsHaveIcons: return false;
    default: return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QRect AppStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                               const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) return QProxyStyle::subControlRect(control, option, sub, widget);
    const QRect handle = scrollHandleRect(*bar);
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const QRect groove = bar->rect;
    switch (sub) {
    case SC_ScrollBarGroove: return groove;
    case SC_ScrollBarSlider: return handle;
    case SC_ScrollBarAddLine:
    case SC_ScrollBarSubLine: return {};
    case SC_ScrollBarSubPage:
    case SC_ScrollBarAddPage: {
        // Logical before/after the handle; a right-to-left horizontal bar mirrors them.
        const QRect logical = visualRect(bar->direction, groove, handle);
        const bool before = (sub == SC_ScrollBarSubPage) != bar->upsideDown;
        QRect page = horizontal
            ? (before ? QRect(groove.left(), groove.top(), logical.left() - groove.left(), groove.height())
                      : QRect(logical.right() + 1, groove.top(), groove.right() - logical.right(), groove.height()))
            : (before ? QRect(groove.left(), groove.top(), groove.width(), logical.top() - groove.top())
                      : QRect(groove.left(), logical.bottom() + 1, groove.width(), groove.bottom() - logical.bottom()));
        return horizontal ? visualRect(bar->direction, groove, page) : page;
    }
    default: return QProxyStyle::subControlRect(control, option, sub, widget);
    }
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                  const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    if (widget) markDrawn(const_cast<QWidget*>(widget), true);
    if (bar->maximum <= bar->minimum) return;
    const QRect handle = subControlRect(control, option, SC_ScrollBarSlider, widget);
    const bool active =
        (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & (State_MouseOver | State_Sunken));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme::whiteAt(active ? 0.4 : 0.22));
    // A thin rounded handle with a little air on both sides.
    const QRectF body = bar->orientation == Qt::Horizontal ? QRectF(handle).adjusted(0, 2, 0, -2)
                                                           : QRectF(handle).adjusted(2, 0, -2, 0);
    const double radius = std::min(body.width(), body.height()) / 2;
    painter->drawRoundedRect(body, radius, radius);
    painter->restore();
}

void AppStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    TextSideAlignment::followInput(widget);
    TextSideAlignment::alignLabelToRow(widget);
    if (auto* bar = qobject_cast<QScrollBar*>(widget)) {
        bar->setAttribute(Qt::WA_Hover);
        bar->removeEventFilter(this);
        bar->installEventFilter(this);
        // A screen's style sheet reaches its scroll bars too ("background:
        // transparent" on all descendants) and would draw them itself, light and
        // with arrows: the bar's own sheet takes those declarations back.
        if (bar->style() != this && bar->styleSheet().isEmpty()) bar->setStyleSheet(QLatin1String(kNeutralBarSheet));
    }
}

bool AppStyle::eventFilter(QObject* watched, QEvent* event) {
    // Each paint says afresh whether this style drew the bar.
    if (event->type() == QEvent::Paint) markDrawn(watched, false);
    return QProxyStyle::eventFilter(watched, event);
}
