/*
 * Draws the bell, the panel that drops from it and the tiles inside, and runs the panel's life on
 * the overlay layer. A tap gets a panel from the factory, inserts it as a non-modal overlay entry
 * and fades it in. The panel rebuilds its whole body whenever its controller reports a change, and
 * the resize that follows makes the bell place it again. The bell's state is shared between
 * `isOpen_`, `closing_` and `overlayEntry_`, and closing ends in `panelGone()`, which also takes
 * the application-wide event filter off. An ordinary close plays the fade backwards first, while
 * hiding the bell skips it.
 */
#include "features/account/notifications/NotificationBell.h"

#include "core/JalaliDate.h"
#include "features/account/notifications/NotificationsPanelController.h"
#include "ui/components/AccountViews.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/PageScaffold.h"
#include "ui/components/ParagraphView.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace account {

namespace {
const QColor kRed = theme::color(theme::kAccent);
const QColor kGrey(theme::color(theme::kNeutral));
constexpr int kInset = 3;  // between the card's edge and its scrolling list

// At most two lines of `text` at `width`, the second ending in an ellipsis when cut.
QString twoLines(const QString& text, const QFont& font, int width) {
    const QFontMetrics fm(font);
    // The limit is a height, not a count of characters: with a line spacing of 20 it is 40, so
    // text that wraps to three lines is cut.
    const int limit = fm.lineSpacing() * 2;
    auto height = [&](const QString& t) {
        return fm.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, t).height();
    };
    // A width of zero or less gives nothing to wrap against, so the text comes back whole.
    if (width <= 0 || height(text) <= limit) return text;
    // The ellipsis is measured together with the text at each step, so adding it cannot push the
    // result onto a third line. Trimming afterwards drops a space left in front of it.
    QString cut = text;
    while (!cut.isEmpty() && height(cut + QStringLiteral("…")) > limit) cut.chop(1);
    return cut.trimmed() + QStringLiteral("…");
}
}  // namespace

// ---- NotificationTile ----

NotificationTile::NotificationTile(const QString& title, const QString& dateText, const QString& message,
                                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("notification-tile"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // The title is cut for a width of 280 - 30 - 90 = 140: 30 for the body's two side margins of
    // 15, and 90 left for the date and the gap beside it. A change to the margins in `refresh()`
    // must be matched here.
    title_ = plainLabel(twoLines(title, uiFont(14, 700), NotificationsPanel::kWidth - 30 - 90), 14, 700, kRed, this);
    title_->setWordWrap(true);
    row->addWidget(title_, 1);
    date_ = plainLabel(dateText, 12, 500, kRed, this);
    // The panel runs right to left; the date keeps its own left-to-right direction.
    date_->setLayoutDirection(Qt::LeftToRight);
    row->addWidget(date_, 0, Qt::AlignTop);
    col->addLayout(row);
    col->addWidget(new ParagraphView(message, uiFont(13, 400), theme::color(theme::kOnSurface), 1.5, this));
}

// ---- NotificationsPanel ----

NotificationsPanel::NotificationsPanel(NotificationsPanelController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("notifications-panel"));
    setLayoutDirection(Qt::RightToLeft);
    setFixedWidth(kWidth);
    // The panel owns the controller from here on, so both go together and `controller_` stays
    // valid for as long as the panel lives.
    controller_->setParent(this);
    auto* outer = new QVBoxLayout(this);
    // The thin bar stays inside the card's border, clear of its round corners.
    outer->setContentsMargins(kInset, 0, kInset, 0);
    QScrollArea* scroll = makePageScrollArea(this);
    scroll->viewport()->setAutoFillBackground(false);
    body_ = new QWidget;
    auto* bl = new QVBoxLayout(body_);
    bl->setContentsMargins(15, 15, 15, 15);
    bl->setSpacing(0);
    setSeeThroughContent(scroll, body_);
    outer->addWidget(scroll);
    connect(controller_, &NotificationsPanelController::changed, this, &NotificationsPanel::refresh);
    // The controller starts loading in its own constructor, so its first `changed` came before the
    // connection above. This call draws the state it is already in.
    refresh();
}

QString NotificationsPanel::stateText() const { return stateLabel_ ? stateLabel_->text() : QString(); }

void NotificationsPanel::refresh() {
    auto* bl = static_cast<QVBoxLayout*>(body_->layout());
    // The layout gives up each item it hands out, and deleting an item does not delete its widget,
    // so both are deleted here.
    while (QLayoutItem* item = bl->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // These pointed at widgets just deleted; `tiles()` and `stateText()` must not hand them out or
    // read them.
    tiles_.clear();
    stateLabel_ = nullptr;
    const NotificationsPanelController& c = *controller_;
    // Loading comes before the error, and the error before the tiles. Items kept from an earlier
    // load therefore stay hidden during a reload and after a failed one.
    if (c.loading() || c.error() || c.items().isEmpty()) {
        bl->setContentsMargins(40, 40, 40, 40);
        if (c.loading()) {
            auto* spinner = new PageLoadingIndicator(kRed, body_);
            spinner->setFixedSize(40, 40);
            bl->addWidget(spinner, 0, Qt::AlignCenter);
        } else {
            stateLabel_ =
                plainLabel(c.error() ? *c.error() : QStringLiteral("اعلان جدیدی وجود ندارد."), 14, 500, kGrey, body_);
            stateLabel_->setAlignment(Qt::AlignCenter);
            stateLabel_->setWordWrap(true);
            bl->addWidget(stateLabel_);
        }
    } else {
        bl->setContentsMargins(15, 15, 15, 15);
        for (int i = 0; i < c.items().size(); ++i) {
            if (i > 0) {
                // Separators stand only between tiles, so three tiles get two. Each is a 30-high
                // box with a 1-high line in its middle.
                auto* gap = new QWidget(body_);
                gap->setFixedHeight(30);
                auto* gl = new QVBoxLayout(gap);
                gl->setContentsMargins(0, 0, 0, 0);
                auto* line = new QFrame(gap);
                line->setFixedHeight(1);
                line->setStyleSheet(theme::styleSheet(u"background:@onSurface/25;"));
                gl->addWidget(line, 0, Qt::AlignVCenter);
                bl->addWidget(gap);
            }
            const NotificationItem& n = c.items()[i];
            auto* tile = new NotificationTile(n.title, formatApiDateJalali(n.createdAt), n.message, body_);
            tiles_.append(tile);
            bl->addWidget(tile);
        }
    }
    // Children added to a shown panel stay hidden until the layout's next pass, and a layout
    // leaves hidden ones out: shown now, they count in the height the panel takes.
    for (QWidget* w : body_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->show();
    // The layout is asked for its height at the width the body really gets, 280 - 2 * 3 = 274,
    // because wrapped text grows taller as it gets narrower.
    const int bodyWidth = kWidth - 2 * kInset;
    const int height = bl->hasHeightForWidth() ? bl->heightForWidth(bodyWidth) : bl->sizeHint().height();
    // A body of 250 gives a panel of 250; one of 600 gives 403 and the rest scrolls.
    setFixedHeight(qMin(kMaxHeight, height));
    update();
}

void NotificationsPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-wide pen on whole pixels and keeps the border inside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(theme::color(theme::kOnSurface, 26), 1));
    p.setBrush(theme::color(theme::kSurface));
    p.drawRoundedRect(r, 20, 20);
}

// ---- NotificationBell ----

NotificationBell::NotificationBell(QWidget* parent) : QWidget(parent), fade_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("notification-bell"));
    setFixedSize(50, 50);
    setCursor(Qt::PointingHandCursor);
    fade_->setDuration(kFadeMs);
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // A Bezier easing curve has to end at (1, 1), or the fade would not finish on its end value.
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    fade_->setEasingCurve(curve);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // The effect is looked up at each step rather than stored, since the panel owns it and may
        // go while the fade still runs.
        if (!overlayEntry_ || !overlayEntry_->content()) return;
        if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(overlayEntry_->content()->graphicsEffect()))
            effect->setOpacity(v.toDouble());
    });
}

NotificationBell::~NotificationBell() {
    // The panel lives on the overlay layer, not under the bell, so it has to be dismissed here or
    // it would outlast its bell.
    if (overlayEntry_) overlayEntry_->dismiss();
}

NotificationsPanel* NotificationBell::panel() const {
    return overlayEntry_ ? qobject_cast<NotificationsPanel*>(overlayEntry_->content()) : nullptr;
}

void NotificationBell::toggleNotificationsPanel() {
    if (!isOpen_)
        openNotificationsPanel();
    else
        closeNotificationsPanel();
}

void NotificationBell::openNotificationsPanel() {
    OverlayLayer* layer = OverlayLayer::of(this);
    // An entry that is still fading out also counts as present, so two panels are never open from
    // one bell.
    if (!layer || overlayEntry_ || !panelFactory_) return;
    NotificationsPanel* panel = panelFactory_();
    auto* effect = new QGraphicsOpacityEffect(panel);
    // Starting fully transparent keeps the panel from showing at full strength before the first
    // step of the fade.
    effect->setOpacity(0);
    panel->setGraphicsEffect(effect);
    OverlayOptions o;
    o.modal = false;  // the outside tap also reaches what lies under it
    o.dismissOnBarrierTap = true;
    overlayEntry_ = layer->insert(panel, o);
    // The relayout callback below is not tied to the bell's lifetime as a connection is, so it
    // checks this guarded pointer before it touches the bell.
    QPointer<NotificationBell> self(this);
    // However the layer goes (closed here, Escape, its window), the bell shows closed.
    connect(overlayEntry_, &OverlayEntry::aboutToClose, this, [self] {
        if (self) self->panelGone();
    });
    connect(panel, &QWidget::destroyed, this, [self] {
        if (self) self->fade_->stop();
    });
    overlayEntry_->setRelayout([self](OverlayEntry*) {
        if (self) self->placePanel();
    });
    // A non-modal layer lets presses outside the panel through; the bell watches for them.
    qApp->installEventFilter(this);
    closing_ = false;
    fade_->setDirection(QAbstractAnimation::Forward);
    fade_->start();
    isOpen_ = true;
    update();
}

void NotificationBell::closeNotificationsPanel() {
    // The entry may already have gone by another way; only the bell's own state is left to reset.
    if (!overlayEntry_) {
        panelGone();
        return;
    }
    // `isOpen_` stays true until the fade out ends, so a tap during it leads here again and
    // changes nothing.
    if (closing_) return;
    closing_ = true;
    QPointer<OverlayEntry> entry = overlayEntry_;
    QPointer<NotificationBell> self(this);
    // The handler needs its own connection to cut it, but that exists only after the lambda is
    // built. The shared pointer is captured empty and filled by the assignment.
    auto conn = std::make_shared<QMetaObject::Connection>();
    *conn = connect(fade_, &QVariantAnimation::finished, this, [self, entry, conn] {
        QObject::disconnect(*conn);
        if (entry) entry->dismiss();
        // Dismissing runs code outside the bell, so the bell is checked again before its members
        // are used.
        if (!self) return;
        self->overlayEntry_ = nullptr;
        self->panelGone();
    });
    // Back from wherever the fade stands, so a quick second tap does not flash the panel.
    fade_->setDirection(QAbstractAnimation::Backward);
    // A fade still running only turns round: closed 80 ms in, it takes 80 ms back. A finished one
    // has to be started again and runs the full 200 ms from 1 to 0.
    if (fade_->state() != QAbstractAnimation::Running) fade_->start();
}

void NotificationBell::removePanelNow() {
    fade_->stop();
    if (overlayEntry_) overlayEntry_->dismiss();
    overlayEntry_ = nullptr;
    panelGone();
}

// Safe to repeat, as one close can reach it both through `aboutToClose` and directly. It leaves
// `overlayEntry_` alone; the guarded pointer clears itself when the entry is destroyed.
void NotificationBell::panelGone() {
    qApp->removeEventFilter(this);
    closing_ = false;
    isOpen_ = false;
    update();
}

bool NotificationBell::eventFilter(QObject* watched, QEvent* event) {
    // The layer lets presses through only outside the panel's last place: it follows the panel's size.
    if (event->type() == QEvent::Resize && overlayEntry_ && watched == overlayEntry_->content())
        overlayEntry_->relayout();
    // The filter sees events for the whole application, including objects that are not widgets and
    // other windows, hence the cast and the window check below. Once `closing_` is set, the same
    // press arriving at a further object is ignored.
    if (event->type() == QEvent::MouseButtonPress && overlayEntry_ && !closing_) {
        auto* target = qobject_cast<QWidget*>(watched);
        QWidget* content = overlayEntry_->content();
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // The bell's own tap toggles; a press on the panel is the panel's.
        const bool onBell = rect().contains(mapFromGlobal(at));
        const bool onPanel = content && content->rect().contains(content->mapFromGlobal(at));
        if (target && target->window() == window() && !onBell && !onPanel) closeNotificationsPanel();
    }
    return QWidget::eventFilter(watched, event);
}

void NotificationBell::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The top bar stopped showing the bell (not the window minimised): the panel goes at once.
    if (!event->spontaneous() && overlayEntry_) removePanelNow();
}

void NotificationBell::placePanel() {
    if (!overlayEntry_ || !overlayEntry_->content()) return;
    QWidget* content = overlayEntry_->content();
    // Hidden while the bell is not on screen.
    content->setVisible(isVisible());
    // In window coordinates, a bell at (900, 20) puts the panel at x = 900 + 50 - 280 = 670 and y
    // = 20 + 60 = 80.
    const QPoint bellTopLeft = mapTo(window(), QPoint(0, 0));
    // The panel's right edge lines up with the bell's, 10 below it.
    content->move(bellTopLeft.x() + width() - NotificationsPanel::kWidth, bellTopLeft.y() + 60);
}

void NotificationBell::mouseReleaseEvent(QMouseEvent* event) {
    // Moving off the bell before letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) toggleNotificationsPanel();
}

void NotificationBell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(theme::color(theme::kOnSurface, 30), 1));
    p.setBrush(theme::color(theme::kSurface, 170));
    p.drawRoundedRect(r, 15, 15);
    // The bold icon stays through the fade out, because `isOpen_` turns false only when the panel
    // has gone.
    const QString icon = isOpen_ ? QStringLiteral("assets/icons/notification_bold.svg")
                                 : QStringLiteral("assets/icons/notification.svg");
    drawTintedSvg(p, QRectF(13, 13, 24, 24), icon, theme::color(theme::kOnSurface));
}

}  // namespace account
