/*
 * Paints the floating bottom bar and turns left-button releases on its five items into calls on
 * the tap handler. The highlight follows the navigation controller's shown tab: a change restarts
 * the pill's slide and runs the items' emphasis animations, whose steps trigger repaints.
 * Painting, hit testing and the keyboard focus areas share one item geometry, so a layout change
 * made there reaches all three.
 */
#include "shell/MobileBottomNav.h"

#include "shell/MainShellNavigation.h"
#include "shell/MainShellPages.h"
#include "shell/MainShellTimings.h"
#include "shell/MenuOpenForwarder.h"
#include "ui/components/KeyboardFocus.h"
#include "ui/foundation/PaintEffects.h"
#include "ui/foundation/ShadowUnderlay.h"
#include "ui/foundation/ShellAnimationController.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/NavController.h"
#include "ui/navigation/NavigationService.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace shell {

namespace {
constexpr int kShadowMargin = 20;  // room for the bar's shadow around it, painted by the underlay
}

MobileBottomNav::MobileBottomNav(MainShellController* shellController, NavigationService& navigation, QWidget* parent)
    : MobileBottomNav(shellController, navigation, makeNavTabActions(navigation), parent) {}

// The pill's animation starts at its end value, so the first paint shows the highlight in place
// without a slide.
MobileBottomNav::MobileBottomNav(MainShellController* shellController, NavigationService& navigation,
                                 const NavTabActions& actions, QWidget* parent)
    : QWidget(parent), navigation_(navigation), navHandler_(new MenuOpenForwarder(shellController, actions, this)),
      pill_(new ShellAnimationController(mainShellTimings().menuSlideMs, 1.0, this)) {
    setObjectName(QStringLiteral("mobile-bottom-nav"));
    setCursor(Qt::PointingHandCursor);
    // The bar covers only itself; its shadow is painted around it by an
    // underlay that lets presses through to the page.
    shadow_ = new ShadowUnderlay(this, kShadowMargin, [](QPainter& p, const QRectF& bar) {
        paintSoftShadow(p, bar, 25, theme::color(theme::kShade, 77), 15, QPointF(0, 10));
    });
    connect(pill_, &ShellAnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    // The forwarder hands the menu flag to the navigation before it emits this signal, so the
    // shown tab is read after that call.
    connect(navHandler_, &MenuOpenForwarder::changed, this, &MobileBottomNav::refreshHighlight);
    connect(&navigation_.navController(), &NavController::changed, this, &MobileBottomNav::refreshHighlight);
    highlighted_ = navigation_.navController().shownTab();
    // Created in index order, because painting and highlighting look the animations up by item
    // index. The current item starts fully emphasised.
    for (int i = 0; i <= 4; ++i) {
        auto* e = new ShellAnimationController(mainShellTimings().navHighlightMs, i == highlighted_ ? 1.0 : 0.0, this);
        connect(e, &ShellAnimationController::valueChanged, this, qOverload<>(&QWidget::update));
        emphasis_ << e;
    }
    // The rectangles are worked out on each call, so they follow the bar's current size.
    KeyboardFocus::setParts(this, [this] {
        QList<QRect> items;
        for (int i = 0; i <= 4; ++i) items.append(itemRect(i));
        return items;
    });
}

// For a 390 x 844 window at the origin with an inset of 34, the bar ends 44 above the bottom: left
// 20, top 715, width 350. The + 1 is needed because QRect::bottom() is the last row inside the
// rectangle.
void MobileBottomNav::place(const QRect& window, int bottomInset) {
    const int bottom = bottomInset > 0 ? bottomInset + 10 : 20;
    const QRect bar(window.left() + 20, window.bottom() + 1 - bottom - kHeight, window.width() - 40, kHeight);
    setGeometry(bar);
}

int MobileBottomNav::slotOf(int index) const { return index; }  // slot 0 at the right edge

// Slots are counted from the right. In a bar 350 wide each slot is 70, so item 0 starts at x 280
// and item 4 at x 0.
QRect MobileBottomNav::itemRect(int index) const {
    const QRect bar = rect();
    const double slotWidth = bar.width() / 5.0;
    const int slot = slotOf(index);
    const double right = bar.right() + 1 - slot * slotWidth;
    return QRect(qRound(right - slotWidth), bar.top(), qRound(slotWidth), bar.height());
}

// Both connected signals can fire without a new tab, so an unchanged one returns early and leaves
// running animations alone. A shown tab outside 0 to 4 reverses every emphasis, and no pill is
// painted.
void MobileBottomNav::refreshHighlight() {
    const int shown = navigation_.navController().shownTab();
    if (shown == highlighted_) return;
    previous_ = highlighted_;
    highlighted_ = shown;
    // The slide restarts from the previous item's resting place, even if the pill was still on its
    // way there.
    pill_->forwardFrom(0.0);
    for (int i = 0; i < emphasis_.size(); ++i) i == shown ? emphasis_[i]->forward() : emphasis_[i]->reverse();
    update();
}

void MobileBottomNav::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::kAccent));
    p.drawRoundedRect(bar, 25, 25);

    // The pill moves from the previous item to the highlighted one.
    const double v = pill_->curved();
    auto pillRect = [this](int index) {
        // An item 70 wide gives w = 60 and a pill 68 wide and 65 high. QRect::center() rounds
        // down, hence the + 1.
        const QRect item = itemRect(index);
        const int w = qMin(item.width() - 4, 60) + 0;
        return QRectF(item.center().x() + 1 - w / 2.0 - 4, item.top() + 10, w + 8, item.height() - 20);
    };
    if (highlighted_ >= 0 && highlighted_ <= 4) {
        QRectF to = pillRect(highlighted_);
        QRectF r = to;
        // Without a valid previous item, as on the first highlight, the pill appears directly at
        // its target.
        if (previous_ >= 0 && previous_ <= 4 && v < 1.0) {
            const QRectF from = pillRect(previous_);
            r = QRectF(from.topLeft() + (to.topLeft() - from.topLeft()) * v, to.size());
        }
        QColor glow(theme::color(theme::kOnSurface, 26));
        paintSoftShadow(p, r.adjusted(-2, -2, 2, 2), 15, glow, 10, QPointF(0, 0));
        // Set again after the shadow call, so the pill's look does not depend on the painter state
        // that call leaves behind.
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::kOnSurface, 51));
        p.drawRoundedRect(r, 15, 15);
    }

    static const QEasingCurve easeOutBack(QEasingCurve::OutBack);
    for (const NavTabEntry& e : navTabEntries()) {
        const QRect item = itemRect(e.index);
        const bool on = e.index == highlighted_;
        // Halfway, at t = 0.5, the icon is 26, the label is 11 px and its weight has just switched
        // to 700.
        const double t = emphasis_.value(e.index) ? emphasis_[e.index]->curved() : (on ? 1.0 : 0.0);
        // Icon 24 -> 28 and label 10/400 -> 12/700 as the item becomes highlighted.
        const double iconSize = 24 + 4 * t;
        const QFont font = uiFont(qRound(10 + 2 * t), t >= 0.5 ? 700 : 400);
        const QFontMetrics fm(font);
        const double total = iconSize + 4 + fm.height();
        // Icon, 4 px gap and label are centred as one block, so the top edge shifts slightly as
        // they grow.
        const double top = item.center().y() + 1 - total / 2;
        const QPointF iconCentre(item.center().x() + 1, top + iconSize / 2);
        // Icons are rendered at the next whole size and scaled down into the fractional rectangle,
        // so growth is smooth without enlarging pixels.
        const int px = qCeil(iconSize);
        // The new icon fades in while it grows from 0.7 (ease-out-back), the old one fades out.
        const QPixmap plain =
            tintedSvgPixmap(e.icon, QSize(px, px), theme::color(theme::kOnSurface), devicePixelRatioF());
        const QPixmap bold =
            tintedSvgPixmap(e.boldIcon, QSize(px, px), theme::color(theme::kOnSurface), devicePixelRatioF());
        p.save();
        p.setOpacity(1.0 - t);
        p.drawPixmap(QRectF(iconCentre.x() - iconSize / 2, iconCentre.y() - iconSize / 2, iconSize, iconSize), plain,
                     QRectF(QPointF(0, 0), plain.size()));
        p.setOpacity(t);
        // The curve runs past 1 before it settles, so the bold icon is briefly larger than
        // `iconSize` and ends exactly at it.
        const double s = 0.7 + 0.3 * easeOutBack.valueForProgress(t);
        const double bs = iconSize * s;
        p.drawPixmap(QRectF(iconCentre.x() - bs / 2, iconCentre.y() - bs / 2, bs, bs), bold,
                     QRectF(QPointF(0, 0), bold.size()));
        // Brings the opacity back to full before the label is drawn.
        p.restore();
        p.setFont(font);
        p.setPen(theme::color(theme::kOnSurface));
        p.save();
        // Keeps a label wider than its slot from running into the neighbouring items.
        p.setClipRect(item);
        p.drawText(QRectF(item.left(), top + iconSize + 4, item.width(), fm.height()), Qt::AlignHCenter | Qt::AlignTop,
                   e.label);
        p.restore();
    }
}

// The release position alone picks the item, so a press that slides to another item activates that
// one, and a release outside the bar does nothing. The handler's future is dropped, as nothing
// here waits for the navigation.
void MobileBottomNav::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    for (int i = 0; i <= 4; ++i) {
        if (itemRect(i).contains(event->position().toPoint())) {
            navHandler_->onNavTabTap(i);
            return;
        }
    }
}

}  // namespace shell
