/*
 * Builds and runs the bar above the page area: two rows in one rectangle, a normal one and a
 * search one, cross-faded by a single animation. State comes in through setValues(), which
 * compares the new values with the old, starts the fades and swaps the pieces; clicks go out
 * through the callbacks, and a row changes only when the owner hands new values back. Typing feeds
 * the live search and opens a results panel in the overlay layer, which hideLiveSearchOverlay()
 * takes down again. The dark background fades separately over a blurred snapshot that is taken on
 * a later event-loop turn.
 */
#include "shell/DesktopTopBar.h"

#include "ui/components/StyledButton.h"

#include "shell/MainShellTimings.h"
#include "ui/components/KeyboardFocus.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/PaintEffects.h"
#include "ui/foundation/ShellAnimationController.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/TopBarMetrics.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/PageRegistry.h"
#include "ui/navigation/ShellSurfaces.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>

namespace shell {

namespace {

// The top bar's 50 x 50 squares: radius 15, a translucent dark fill with a faint white
// border around a white icon (24, or 26 for the search square).
ButtonStyle glassStyle(const QString& icon, QRgb fill = theme::kSurfaceChrome, int fillAlpha = 153, int iconSize = 24) {
    ButtonStyle s;
    s.fill = theme::color(fill, fillAlpha);
    s.border = theme::color(theme::kOnSurface, 26);
    s.radius = 15;
    s.height = 50;
    s.icon = icon;
    s.iconSize = iconSize;
    return s;
}

// The button is sender and context of its own connection, so the stored callback goes when the
// button goes. An empty callback is allowed: it is tested on each click, because calling an empty
// std::function throws.
StyledButton* glassButton(const QString& icon, std::function<void()> onTap, QWidget* parent) {
    auto* button = new StyledButton(QString(), glassStyle(icon), parent);
    button->setFixedSize(50, 50);
    QObject::connect(button, &QAbstractButton::clicked, button, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
    return button;
}

// A bare icon of the search box, 8 wider than the icon and as high as the box.
StyledButton* searchBoxIcon(const QString& icon, int size, QColor colour, std::function<void()> onTap,
                            QWidget* parent) {
    ButtonStyle s;
    s.foreground = colour;
    s.height = 50;
    s.icon = icon;
    s.iconSize = size;
    // The click area is larger than the drawing: an icon of 24 gives 32 x 50, the close icon of 20
    // gives 28 x 50.
    auto* button = new StyledButton(QString(), s, parent);
    button->setFixedSize(size + 8, 50);
    QObject::connect(button, &QAbstractButton::clicked, button, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
    return button;
}

// Stands in for the notification bell until its own view exists: a glass
// bell button opening and closing an empty panel.
class BellPlaceholder : public StyledButton {
public:
    explicit BellPlaceholder(QWidget* parent)
        : StyledButton(QString(), glassStyle(QStringLiteral("assets/icons/bell.svg")), parent) {
        setFixedSize(50, 50);
        setObjectName(QStringLiteral("notification-bell"));
        connect(this, &QAbstractButton::clicked, this, [this] { toggle(); });
    }
    // The panel lives in the overlay layer, not under the button, so it has to be dismissed by
    // hand when the button goes.
    ~BellPlaceholder() override {
        if (panel_) panel_->dismiss();
    }

private:
    // Whether a click opens or closes depends on panel_ alone. It is a QPointer and empties itself
    // once the entry is destroyed, so a panel closed in another way is opened again by the next
    // click.
    void toggle() {
        if (panel_) {
            panel_->dismiss();
            return;
        }
        auto* content = new QLabel(QStringLiteral("اعلانی وجود ندارد"));
        content->setObjectName(QStringLiteral("notifications-panel"));
        content->setAlignment(Qt::AlignCenter);
        content->setFont(uiFont(14));
        content->setStyleSheet(theme::styleSheet(
            u"color:@onSurface/180;background:@surfaceContainer;border:1px solid @onSurface/26;border-radius:15px;"));
        OverlayOptions o;
        o.modal = false;
        o.dismissOnBarrierTap = true;
        OverlayLayer* layer = OverlayLayer::of(this);
        if (!layer) return;
        panel_ = layer->insert(content, o);
        // The entry keeps this callback and may still run it after the button is gone, hence the
        // guarded pointer instead of a bare `this`.
        QPointer<QWidget> self(this);
        panel_->setRelayout([self](OverlayEntry* entry) {
            if (!self || !entry->content()) return;
            // The anchor is the button's right edge, 10 below its bottom, in window coordinates. A
            // 50 x 50 button at (400, 16) gives (450, 76), so the 320 wide panel spans x 130 to
            // 450 and lines up with the button on the right.
            const QPoint at = self->mapTo(self->window(), QPoint(self->width(), self->height() + 10));
            entry->content()->setGeometry(at.x() - 320, at.y(), 320, 180);
        });
    }
    QPointer<OverlayEntry> panel_;
};

}  // namespace

// The order matters: both rows and their opacity effects must exist before rowFade_ is connected,
// since its slot uses all four, and applyValues(false) comes after everything it touches. The
// controllers start at the end that fits the first values, so a bar created over a scrolled page
// is dark from the start instead of fading in.
DesktopTopBar::DesktopTopBar(const Values& values, Callbacks callbacks, QWidget* parent)
    : QWidget(parent), values_(values), callbacks_(std::move(callbacks)) {
    setObjectName(QStringLiteral("desktop-top-bar"));
    setLayoutDirection(Qt::RightToLeft);
    background_ =
        new ShellAnimationController(mainShellTimings().topBarFadeMs, values.scrolledPast50 ? 1.0 : 0.0, this);
    background_->setCurve(QEasingCurve::Linear);
    // The blur strength depends on the fade value, so each step asks for a new snapshot as well as
    // a repaint. Until that snapshot arrives, the repaint uses the new tint over the old picture.
    connect(background_, &ShellAnimationController::valueChanged, this, [this] {
        scheduleBackdropRefresh();
        update();
    });
    buildNormalRow();
    buildSearchRow();
    rowFade_ = new ShellAnimationController(mainShellTimings().topBarFadeMs, values.searchOpen ? 1.0 : 0.0, this);
    rowFade_->setCurve(QEasingCurve::Linear);
    // The two opacities always add up to 1: at v = 0.25 the normal row has 0.75 and the search row
    // 0.25, and both are visible. At either end the faded-out row is really hidden, because a
    // widget with opacity 0 would still take clicks in the rectangle both rows share.
    connect(rowFade_, &ShellAnimationController::valueChanged, this, [this](double v) {
        normalFade_->setOpacity(1.0 - v);
        searchFade_->setOpacity(v);
        normalRow_->setVisible(v < 1.0);
        searchRow_->setVisible(v > 0.0);
    });
    applyValues(false);
    if (values_.searchOpen) field_->setFocus(Qt::OtherFocusReason);
}

// The results entry sits in the overlay layer and would outlive the bar. Closing it here also
// brings the live search back under the bar, so that it is destroyed as the bar's child.
DesktopTopBar::~DesktopTopBar() { hideLiveSearchOverlay(); }

double DesktopTopBar::topPadding(bool desktop, double dpr) { return topBarTopPadding(desktop, dpr); }

double DesktopTopBar::barHeight(bool desktop, double dpr) { return topBarHeight(desktop, dpr); }

// Lays out even when the class is unchanged, so a new width or device pixel ratio also reaches the
// bar's height and its rows.
void DesktopTopBar::setDesktop(bool desktop) {
    desktop_ = desktop;
    relayout();
}

// The layout direction is right to left, so widgets added first stand furthest right: bell or user
// menu, back area, logo, then the search button at the left edge. Bell and user menu are both in
// the layout; applyValues() shows one of them, and the hidden one takes no space.
void DesktopTopBar::buildNormalRow() {
    normalRow_ = new QWidget(this);
    normalRow_->setObjectName(QStringLiteral("top-bar-normal-row"));
    normalFade_ = new QGraphicsOpacityEffect(normalRow_);
    normalRow_->setGraphicsEffect(normalFade_);
    auto* row = new QHBoxLayout(normalRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The notifications feature's bell when it is registered, else the stand-in.
    bell_ = hasPage(routes::notificationBell) ? createPage(routes::notificationBell) : nullptr;
    if (bell_)
        bell_->setParent(normalRow_);
    else
        bell_ = new BellPlaceholder(normalRow_);
    userMenu_ = glassButton(
        QStringLiteral("assets/icons/menuuser.svg"),
        [this] {
            if (callbacks_.onUserMenu) callbacks_.onUserMenu();
        },
        normalRow_);
    userMenu_->setObjectName(QStringLiteral("user-menu-button"));
    row->addWidget(bell_);
    row->addWidget(userMenu_);

    backArea_ = new QWidget(normalRow_);
    backArea_->setObjectName(QStringLiteral("desktop-back-empty"));
    auto* backRow = new QHBoxLayout(backArea_);
    backRow->setContentsMargins(0, 0, 0, 0);
    backRow->setSpacing(0);
    // The gap of 12 belongs to the back area and not to the row, so it closes together with the
    // button.
    backRow->addSpacing(12);
    backButton_ = glassButton(
        QStringLiteral("assets/icons/arrow_forward.svg"),
        [this] {
            if (callbacks_.onBack) callbacks_.onBack();
        },
        backArea_);
    backButton_->setObjectName(QStringLiteral("desktop-back-button"));
    backRow->addWidget(backButton_);
    backRow->addStretch(1);
    backAnim_ = new ShellAnimationController(mainShellTimings().backAreaMs, values_.canGoBack ? 1.0 : 0.0, this);
    backAnim_->setCurve(QEasingCurve::Linear);
    // Width and opacity follow the same value: at v = 0.5 the area is 31 wide (half of 12 + 50)
    // and the button half transparent; at 0 the area is hidden. The current style is copied and
    // only its opacity replaced, which keeps icon and fill. The cast holds because glassButton()
    // made backButton_.
    auto applyBack = [this] {
        const double v = backAnim_->curved();
        backArea_->setFixedWidth(qRound((12 + 50) * v));
        auto* back = static_cast<StyledButton*>(backButton_);
        ButtonStyle faded = back->buttonStyle();
        faded.opacity = v;
        back->setButtonStyle(faded);
        backArea_->setVisible(v > 0.0);
    };
    connect(backAnim_, &ShellAnimationController::valueChanged, this, applyBack);
    // Run once by hand, so that width, opacity and visibility fit the starting value before any
    // change signal comes.
    applyBack();
    row->addWidget(backArea_);

    // This stretch and the one after the logo share the free space equally. The logo is therefore
    // centred between the button groups, not in the bar, and shifts as the back area widens.
    row->addStretch(1);
    auto* logo = new QLabel(normalRow_);
    logo->setObjectName(QStringLiteral("top-bar-logo"));
    QPixmap pm(QStringLiteral(":/assets/images/logo.png"));
    if (!pm.isNull()) {
        // Scaled in physical pixels and then tagged with the ratio, so it stays sharp: at a ratio
        // of 2 the picture is 70 pixels high and drawn 35 high.
        QPixmap scaled = pm.scaledToHeight(qRound(35 * devicePixelRatioF()), Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(devicePixelRatioF());
        logo->setPixmap(scaled);
    } else {
        logo->setText(theme::kAppTitle);
        logo->setFont(uiFont(24, 800));
        logo->setStyleSheet(theme::styleSheet(u"color:@accent;"));
    }
    logo->setFixedHeight(35);
    row->addWidget(logo);
    row->addStretch(1);

    auto* search = new StyledButton(
        QString(), glassStyle(QStringLiteral("assets/icons/search.svg"), theme::kSurfaceHigher, 140, 26), normalRow_);
    search->setFixedSize(50, 50);
    // The click only asks. The search row appears once the owner hands back searchOpen = true
    // through setValues().
    connect(search, &QAbstractButton::clicked, this, [this] {
        if (callbacks_.onOpenSearch) callbacks_.onOpenSearch();
    });
    search->setObjectName(QStringLiteral("frosted-search-button"));
    row->addWidget(search);
}

void DesktopTopBar::buildSearchRow() {
    searchRow_ = new QWidget(this);
    searchRow_->setObjectName(QStringLiteral("top-bar-search-row"));
    searchFade_ = new QGraphicsOpacityEffect(searchRow_);
    searchRow_->setGraphicsEffect(searchFade_);
    auto* outer = new QHBoxLayout(searchRow_);
    outer->setContentsMargins(0, 0, 0, 0);
    searchBox_ = new QWidget(searchRow_);
    searchBox_->setObjectName(QStringLiteral("search-box"));
    searchBox_->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps fill and border on the box alone; declarations without a selector
    // would also apply to its child widgets.
    searchBox_->setStyleSheet(theme::styleSheet(
        u"#search-box{background:@surfaceContainer;border:1px solid @onSurface/26;border-radius:15px;}"));
    searchBox_->setFixedHeight(50);
    outer->addWidget(searchBox_);
    auto* row = new QHBoxLayout(searchBox_);
    row->setContentsMargins(15, 0, 15, 0);
    row->setSpacing(0);
    row->addWidget(searchBoxIcon(
        QStringLiteral("assets/icons/search.svg"), 24, theme::color(theme::kOnSurface), [this] { submitSearch(); },
        searchBox_));
    row->addSpacing(12);
    field_ = new QLineEdit(searchBox_);
    field_->setObjectName(QStringLiteral("search-field"));
    field_->setPlaceholderText(QStringLiteral("جستجو..."));
    field_->setFont(uiFont(16));
    field_->setFrame(false);
    // AlignAbsolute is needed because Qt mirrors a plain AlignRight to the left in a right-to-left
    // widget.
    field_->setAlignment(Qt::AlignRight | Qt::AlignAbsolute |
                         Qt::AlignVCenter);  // start of the right-to-left row, for Latin text too
    field_->setStyleSheet(theme::styleSheet(u"QLineEdit{background:transparent;color:@onSurface;border:none;}"));
    QPalette pal = field_->palette();
    pal.setColor(QPalette::PlaceholderText, theme::color(theme::kOnSurface, 138));
    pal.setColor(QPalette::Text, theme::color(theme::kOnSurface));
    field_->setPalette(pal);
    row->addWidget(field_, 1);
    connect(field_, &QLineEdit::textEdited, this, &DesktopTopBar::onTextEdited);
    connect(field_, &QLineEdit::returnPressed, this, &DesktopTopBar::submitSearch);
    // Down or Tab from the field moves into the results.
    field_->installEventFilter(this);
    // Passed as a function because the panel comes and goes: none exists yet at this point, and
    // each call gives the one open at that time, or null.
    KeyboardFocus::setTabContinuation(field_, [this] { return resultsPanel(); });
    row->addWidget(searchBoxIcon(
        QStringLiteral("assets/icons/close.svg"), 20, theme::color(theme::kOnSurface, 138),
        [this] { closeLiveSearch(); }, searchBox_));
    row->addSpacing(10);
    auto* divider = new QWidget(searchBox_);
    divider->setFixedSize(1, 20);
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(theme::styleSheet(u"background:@onSurface/31;"));
    row->addWidget(divider);
    row->addSpacing(10);
    auto* filter = searchBoxIcon(
        QStringLiteral("assets/icons/filter.svg"), 24, theme::color(theme::kOnSurface),
        [this] {
            // The results would lie over the filter form: they go, the typed text stays.
            hideLiveSearchOverlay();
            if (callbacks_.onOpenFilter) callbacks_.onOpenFilter();
        },
        searchBox_);
    filter->setObjectName(QStringLiteral("search-filter-button"));
    row->addWidget(filter);
}

void DesktopTopBar::setValues(const Values& values) {
    // Kept before values_ is overwritten, because the steps below act on changes, not on states.
    const Values old = values_;
    values_ = values;
    // A close begun in closeLiveSearch() has already tidied up when the owner's answer arrives
    // here, and the repeat does no harm. A close that the owner starts itself is tidied up only
    // here.
    if (old.searchOpen && !values.searchOpen) {
        hideLiveSearchOverlay();
        clearLiveSearch();
    }
    // Compared with the old value, so the fade is started only when the page crosses the threshold
    // and not on each refresh while it scrolls.
    if (old.scrolledPast50 != values.scrolledPast50)
        values.scrolledPast50 ? background_->forward() : background_->reverse();
    applyValues(true);
    // The field takes the focus when the row is shown, not on every refresh of
    // the shell: typing elsewhere (the filter panel) must stay where it is.
    if (!old.searchOpen && values.searchOpen) field_->setFocus(Qt::OtherFocusReason);
}

// Bell and user menu swap at once; the back area and the two rows move by animation, or jump when
// `animate` is false, as in the constructor. The user menu needs the profile page and a session
// together, so a signed-out profile page keeps the bell.
void DesktopTopBar::applyValues(bool animate) {
    const bool userMenu = values_.isProfilePage && values_.signedIn;
    bell_->setVisible(!userMenu);
    userMenu_->setVisible(userMenu);
    const bool back = values_.canGoBack;
    // The name changes at once, ahead of the animation: backAreaIdentity() tells the state being
    // moved to, even while the button is still fading.
    backArea_->setObjectName(back ? QStringLiteral("desktop-back") : QStringLiteral("desktop-back-empty"));
    if (animate) {
        back ? backAnim_->forward() : backAnim_->reverse();
        values_.searchOpen ? rowFade_->forward() : rowFade_->reverse();
    } else {
        backAnim_->setValue(back ? 1.0 : 0.0);
        rowFade_->setValue(values_.searchOpen ? 1.0 : 0.0);
    }
    // Shown now instead of at the first step of the fade, so that the field is already visible
    // when setValues() gives it the focus straight after.
    if (values_.searchOpen) searchRow_->show();
}

QString DesktopTopBar::backAreaIdentity() const { return backArea_->objectName(); }

double DesktopTopBar::backgroundValue() const { return background_->value(); }

void DesktopTopBar::relayout() {
    const double dpr = devicePixelRatioF();
    const int h = qRound(barHeight(desktop_, dpr));
    // Changing the height can bring a resizeEvent() and with it another relayout(); the check lets
    // that second pass go by without setting it again.
    if (height() != h) setFixedHeight(h);
    const int top = qRound(topPadding(desktop_, dpr));
    // Both rows get the same rectangle, 20 in from each side: a bar 1000 wide gives a row from x
    // 20 with a width of 960. A bar narrower than 40 gives width 0, not a negative one.
    const QRect rowRect(20, top, qMax(0, width() - 40), 50);
    normalRow_->setGeometry(rowRect);
    searchRow_->setGeometry(rowRect);
    // The panel is not a child of the search box and does not move with it, so its entry has to be
    // placed again.
    if (resultsOverlay_) resultsOverlay_->relayout();
}

void DesktopTopBar::resizeEvent(QResizeEvent*) { relayout(); }

void DesktopTopBar::paintEvent(QPaintEvent*) {
    // At 0 nothing is painted and the page shows through untouched. Before the first snapshot,
    // backdrop_ is null and the tint alone is drawn.
    const double v = background_->value();
    if (v <= 0) return;
    QPainter p(this);
    // What lies behind the bar, blurred with strength 10 x v, clipped to the bar.
    if (!backdrop_.isNull()) p.drawPixmap(rect(), backdrop_);
    QColor c = theme::color(theme::kBackground);
    // Half-way through the fade the tint has an alpha of 0.41; at the end it has 0.82, which lets
    // a little of the blurred page show.
    c.setAlphaF(0.82 * v);
    p.fillRect(rect(), c);
}

// The flag turns many calls in one turn into a single grab, and the fade value is read when the
// timer fires, so the latest one counts. The flag is cleared before the work, so a request that
// comes in during the grab schedules a new one. With the bar as the timer's context, nothing runs
// after the bar is destroyed.
void DesktopTopBar::scheduleBackdropRefresh() {
    if (backdropPending_) return;
    backdropPending_ = true;
    QPointer<DesktopTopBar> self(this);
    QTimer::singleShot(0, this, [this] {
        backdropPending_ = false;
        const double v = background_->value();
        // Nothing to blur or nothing visible to blur it under: the old picture is dropped, so the
        // next fade-in cannot start with a page that has since gone.
        if (v <= 0 || !backdropSource_ || !backdropSource_->isVisible()) {
            backdrop_ = QPixmap();
            return;
        }
        // Mapped through global coordinates because mapTo() works only towards an ancestor, and in
        // the shell the bar and its source are siblings. That is also why the bar does not appear
        // in its own backdrop: grab() renders the source and its children.
        const QPoint at = backdropSource_->mapFromGlobal(mapToGlobal(QPoint(0, 0)));
        backdrop_ = blurredPixmap(backdropSource_->grab(QRect(at, size())), 10 * v);
        update();
    });
}

// The surface gets the text as typed, blank text included, and before the panel is shown or
// hidden. When the field is emptied, hideLiveSearchOverlay() thus runs last and cancels whatever
// search is still pending. Text of spaces only counts as empty and closes the panel.
void DesktopTopBar::onTextEdited(const QString& text) {
    if (LiveSearchSurface* surface = liveSearch()) surface->onLiveSearchChanged(text);
    if (!text.trimmed().isEmpty())
        showLiveSearchOverlay();
    else
        hideLiveSearchOverlay();
}

LiveSearchSurface* DesktopTopBar::liveSearch() {
    // The signals are connected only when a surface has been made, so once for each. A null result
    // is not remembered: the next call asks again. Until the overlay takes it, the surface waits
    // hidden under the bar.
    if (!liveSearch_) {
        liveSearch_ = createLiveSearchSurface();
        if (liveSearch_) {
            liveSearch_->setParent(this);
            liveSearch_->hide();
            connect(liveSearch_, &LiveSearchSurface::showAllRequested, this, &DesktopTopBar::submitSearch);
            connect(liveSearch_, &LiveSearchSurface::closeRequested, this, &DesktopTopBar::closeLiveSearch);
            // The panel grows and shrinks with its results.
            connect(liveSearch_, &LiveSearchSurface::sizeChanged, this, [this] {
                if (resultsOverlay_) resultsOverlay_->relayout();
            });
        }
    }
    return liveSearch_;
}

void DesktopTopBar::submitSearch() {
    // Copied before the callback runs, because the callback can lead back to setValues(), which
    // clears the field when the search closes. Blank text does nothing and leaves the search open.
    const QString text = field_->text().trimmed();
    if (text.isEmpty()) return;
    if (callbacks_.onSubmitSearch) callbacks_.onSubmitSearch(text);
    hideLiveSearchOverlay();
    clearLiveSearch();
}

void DesktopTopBar::clearLiveSearch() {
    field_->clear();
    // The surface has to be told separately: QLineEdit::clear() does not emit textEdited, so
    // onTextEdited() does not run.
    if (liveSearch_) liveSearch_->clearLiveSearch();
}

void DesktopTopBar::closeLiveSearch() {
    hideLiveSearchOverlay();
    clearLiveSearch();
    if (callbacks_.onCloseSearch) callbacks_.onCloseSearch();
}

QWidget* DesktopTopBar::resultsPanel() const { return resultsOverlay_ ? resultsOverlay_->content() : nullptr; }

// Answers false unless the focus is on a widget inside the open panel, so a caller can go on with
// its next step, as the shell's back handling does. isAncestorOf() does not count the panel
// itself.
bool DesktopTopBar::returnFocusToField() {
    QWidget* panel = resultsPanel();
    QWidget* focus = QApplication::focusWidget();
    if (!panel || !focus || !panel->isAncestorOf(focus) || !field_->isVisible()) return false;
    field_->setFocus(Qt::OtherFocusReason);
    return true;
}

bool DesktopTopBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        // The panel can exist but be hidden, as its placement hides it along with the search box.
        // Without a visible panel or a tab stop in it, the key press goes on to the field.
        QWidget* panel = resultsPanel();
        const QList<QWidget*> stops = panel && panel->isVisible() ? KeyboardFocus::tabStops(panel) : QList<QWidget*>{};
        if (!stops.isEmpty()) {
            stops.first()->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The results panel stands in for the live-search results until they exist:
// it floats 10 below the search box, exactly as wide.
void DesktopTopBar::showLiveSearchOverlay() {
    // Each keystroke with text comes through here, so an open panel is only placed again and keeps
    // its content.
    if (resultsOverlay_) {
        resultsOverlay_->relayout();
        return;
    }
    OverlayLayer* layer = OverlayLayer::of(this);
    if (!layer) return;
    QWidget* panel = liveSearch();
    if (!panel) {  // no feature provides the live search (the shell alone, in tests)
        auto* label = new QLabel(QStringLiteral("نتیجه‌ای یافت نشد"));
        label->setObjectName(QStringLiteral("live-search-panel"));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(uiFont(14));
        label->setStyleSheet(theme::styleSheet(
            u"color:@onSurface/180;background:@surfaceContainer;border:1px solid @onSurface/26;border-radius:15px;"));
        panel = label;
    }
    // The panel must leave the typing to the field, so it is not modal, and neither a tap beside
    // it nor Escape closes it through the overlay layer. The bar closes it itself when the text is
    // emptied, submitted or given up.
    OverlayOptions o;
    o.modal = false;
    o.dismissOnBarrierTap = false;
    o.dismissOnEscape = false;
    resultsOverlay_ = layer->insert(panel, o);
    QPointer<QWidget> box = searchBox_;
    const bool surface = panel == liveSearch_;
    resultsOverlay_->setRelayout([box, surface](OverlayEntry* entry) {
        if (!entry->content()) return;
        if (!box || !box->isVisible()) {
            entry->content()->hide();
            return;
        }
        const QPoint at = box->mapTo(box->window(), QPoint(0, 0));
        const int height = surface ? entry->content()->sizeHint().height() : 120;
        entry->content()->setGeometry(at.x(), at.y() + 60, box->width(), height);
        entry->content()->show();
    });
}

// May be called at any time, also with no panel open; a pending search is cancelled either way.
void DesktopTopBar::hideLiveSearchOverlay() {
    // Nothing may fire after a close or submit.
    if (liveSearch_) liveSearch_->cancelPendingSearch();
    if (resultsOverlay_ && liveSearch_ && liveSearch_->parentWidget() != this) {
        // The live search lives as long as the bar: take it back before the entry goes.
        liveSearch_->hide();
        liveSearch_->setParent(this);
    }
    if (resultsOverlay_) resultsOverlay_->close();
    // A QPointer empties only when its object is destroyed. Clearing it here lets the next
    // showLiveSearchOverlay() open a new entry, whether or not close() deletes the old one at
    // once.
    resultsOverlay_.clear();
}

}  // namespace shell
