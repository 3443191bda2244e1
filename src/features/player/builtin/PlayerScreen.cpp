/*
 * Builds the player page as layers over one PlayerController and keeps them in step with it. State
 * flows one way: changed() runs refresh(), which reads the controller's flags and then shows,
 * hides, restacks and places the layers. Input flows the other way, from the keyboard scope and
 * the stack's mouse handlers into the controller, directly or through the gesture functions. The
 * loading page, the advertisement and the video stack exclude one another. Since the layers keep a
 * pointer to the controller, it is created before them, and the destructor disposes of it
 * explicitly.
 */
#include "features/player/builtin/PlayerScreen.h"

#include "features/player/builtin/CachedOpacityEffect.h"
#include "features/player/builtin/PlaybackSettingsPanel.h"
#include "features/player/builtin/PlayerGestures.h"
#include "features/player/builtin/PlayerShortcuts.h"
#include "features/player/builtin/PlayerWidgets.h"
#include "features/player/builtin/ShortcutHelpOverlay.h"
#include "features/player/media/VideoOutputWidget.h"
#include "ui/components/LoadingViews.h"
#include "ui/foundation/PaintEffects.h"
#include "ui/foundation/Theme.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRoute.h"

#include <algorithm>
#include <QApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStyleHints>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace player {

namespace {

// Copies what the shortcut handler needs out of the Qt event. The caller supplies the kind, having
// already told a repeat from a first press.
PlayerKeyEvent keyEventFrom(const QKeyEvent* e, PlayerKeyEvent::Kind kind) {
    PlayerKeyEvent k;
    k.kind = kind;
    k.key = e->key();
    k.scanCode = e->nativeScanCode();
    k.keypad = e->modifiers() & Qt::KeypadModifier;
    // The keys held at this moment, not the event's own modifiers.
    k.shiftHeld = (QGuiApplication::queryKeyboardModifiers() | e->modifiers()) & Qt::ShiftModifier;
    return k;
}

// Serves as both the loading page and the video stack, so the stack stays black wherever no video
// is drawn.
class BlackPage : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), theme::color(theme::kShade)); }
};

// Paints black at the opacity the brightness leaves (the desktop has no brightness interface).
class DimLayer : public QWidget {
public:
    explicit DimLayer(QWidget* parent) : QWidget(parent) {
        // Mouse events must pass through to the stack, whose event filter runs the gestures.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    void setBrightness(double b) {
        // A brightness of 0.8 gives alpha 51; 1.0 gives 0, which hides the layer altogether.
        const int alpha = int(std::round((1.0 - std::clamp(b, 0.0, 1.0)) * 255));
        // refresh() passes the brightness in whenever it updates the stack, so an unchanged alpha
        // returns before asking for a repaint.
        if (alpha == alpha_) return;
        alpha_ = alpha;
        setVisible(alpha_ > 0);
        update();
    }
    int alpha() const { return alpha_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        fillVeil(p, rect(), theme::color(theme::kShade, alpha_));
    }

private:
    int alpha_ = 0;
};

}  // namespace

// ---- PlayerKeyboardScope ----

PlayerKeyboardScope::PlayerKeyboardScope(PlayerController* controller, std::function<void()> onExit, QWidget* parent)
    : QWidget(parent), controller_(controller), onExit_(std::move(onExit)) {
    setObjectName(QStringLiteral("PlayerKeyboard"));
    // It takes the focus itself and on a click, never as a Tab stop of its own: Tab walks the
    // player's controls, whose keys it still reads first.
    setFocusPolicy(Qt::ClickFocus);
    // A filter on the application sees a key before the focused control does, which is how the
    // shortcuts work while a button has the focus. Qt drops the filter when this object is
    // destroyed.
    qApp->installEventFilter(this);
}

// The player's shortcut keys act wherever the focus is inside the player, on a control Tab
// reached too; Tab walks the controls (showing them first), Enter presses the one focused.
bool PlayerKeyboardScope::eventFilter(QObject* watched, QEvent* event) {
    // The filter is offered the events of the whole application, so the event type is tested
    // first. isWidgetType() is what makes the cast to QWidget below valid.
    if (event->type() != QEvent::KeyPress || !controller_ || !watched->isWidgetType()) return false;
    auto* e = static_cast<QKeyEvent*>(event);
    const bool tab = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
    // With the focus nowhere the window takes the keys: Tab still walks the player.
    const bool fromNowhere = tab && watched == window() && !QApplication::focusWidget() && isVisible();
    // Qt offers a key that a widget ignored to its parent next, and the filter sees that delivery
    // too. Accepting only the focus widget as receiver handles each press once.
    if (!fromNowhere &&
        (watched != QApplication::focusWidget() || !(watched == this || isAncestorOf(static_cast<QWidget*>(watched)))))
        return false;
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // The controls must be visible before Qt moves the focus, because a hidden widget cannot
        // take it. Returning false then lets the Tab continue its normal way.
        controller_->revealControls();
        if (onWalk_) onWalk_();
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter: return false;
    default: break;
    }
    if (watched == this) return false;  // its own keys come through keyPressEvent
    const auto kind = e->isAutoRepeat() ? PlayerKeyEvent::Kind::repeat : PlayerKeyEvent::Kind::down;
    // True, for a key the shortcut handler took, stops the event before the focused control gets
    // it.
    return handlePlayerKey(*controller_, keyEventFrom(e, kind), onExit_);
}

void PlayerKeyboardScope::keyPressEvent(QKeyEvent* e) {
    if (!controller_) return QWidget::keyPressEvent(e);
    const auto kind = e->isAutoRepeat() ? PlayerKeyEvent::Kind::repeat : PlayerKeyEvent::Kind::down;
    // An ignored key goes on to the parent widget, so keys that are no shortcut stay available
    // outside the player.
    if (handlePlayerKey(*controller_, keyEventFrom(e, kind), onExit_))
        e->accept();
    else
        e->ignore();
}

void PlayerKeyboardScope::keyReleaseEvent(QKeyEvent* e) {
    if (e->isAutoRepeat() && controller_) {
        // Auto-repeat arrives as release + press pairs; the press carries the repeat.
        e->accept();
        return;
    }
    e->ignore();  // key-up events are never handled
}

// ---- PlayerScreen ----

PlayerScreen::PlayerScreen(PlayerArgs args, PlayerDependencies deps, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, theme::color(theme::kShade));
    setPalette(pal);
    // Copied before args is moved into the controller, because the waiting layer needs it further
    // down.
    const QString backdrop = args.backdropUrl;
    controller_ = std::make_unique<PlayerController>(std::move(args), std::move(deps));
    // The default way out pops the page, and does nothing where the application has no navigation.
    onLeave_ = [] {
        if (hasAppNavigation()) appNavigation().popPage(true);
    };

    // The pointer becomes null when the screen is destroyed, so an exit callback that runs late
    // does nothing.
    QPointer<PlayerScreen> self(this);
    scope_ = new PlayerKeyboardScope(
        controller_.get(),
        [self] {
            if (self) self->leavePlayer();
        },
        this);

    loadingPage_ = new BlackPage(scope_);
    auto* loadingLayout = new QVBoxLayout(loadingPage_);
    loading_ = new PageLoadingIndicator(theme::color(theme::kAccent), loadingPage_);
    loadingLayout->addWidget(loading_);

    stack_ = new BlackPage(scope_);
    // The mouse handling for the stack lives in this class's eventFilter(), which is why BlackPage
    // needs no handlers.
    stack_->installEventFilter(this);
    // Without tracking, moves arrive only while a button is held, which is all the drags need.
    stack_->setMouseTracking(false);
    dim_ = new DimLayer(stack_);
    subtitle_ = new SubtitleView(stack_);
    waiting_ = new PlayerWaitingLayer(backdrop, stack_);
    failed_ = new PlayerLoadFailedView(
        [self] {
            if (self) self->leavePlayer();
        },
        stack_);
    failed_->hide();
    controls_ = new PlayerControlsOverlay(
        controller_.get(),
        [self] {
            if (self) self->leavePlayer();
        },
        stack_);
    controlsFade_ = new CachedOpacityEffect(controls_);
    controlsFade_->setPlainFill(PlayerControlsOverlay::veilColour());
    controlsFade_->setOpacity(0);
    controls_->setGraphicsEffect(controlsFade_);
    controlsFadeAnimation_ = new QPropertyAnimation(controlsFade_, "opacity", this);
    controlsFadeAnimation_->setDuration(kControlsFadeMs);
    controls_->hide();
    // Shown for a Tab, the controls skip their fade: the Tab lands on one of them.
    scope_->setOnWalk([this] {
        if (!controlsShown_ || controlsFadeAnimation_->state() != QAbstractAnimation::Running) return;
        controlsFadeAnimation_->stop();
        // A stopped animation leaves the opacity wherever it had got to, so the end value is set
        // by hand.
        controlsFade_->setOpacity(1.0);
    });
    unlock_ = new PlayerIconButton(QStringLiteral("assets/icons/player/lock_open.svg"), 52, stack_);
    connect(unlock_, &QAbstractButton::clicked, this, [this] { controller_->setLocked(false); });
    unlock_->hide();
    osd_ = new PlayerOsdBadge(stack_);
    osd_->hide();
    panel_ = new PlaybackSettingsPanel(controller_.get(), stack_);
    panelSlide_ = new QPropertyAnimation(panel_, "geometry", this);
    panelSlide_->setDuration(kSettingsSlideMs);
    panelSlide_->setEasingCurve(QEasingCurve::OutCubic);

    pulseAnimation_ = new QVariantAnimation(this);
    pulseAnimation_->setStartValue(0.0);
    pulseAnimation_->setEndValue(1.0);
    pulseAnimation_->setDuration(2000);  // one second out, one second back
    pulseAnimation_->setLoopCount(-1);
    connect(pulseAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const double t = v.toDouble();
        // Folds the run from 0 to 1 into a rise and a fall: t 0.25 and t 0.75 both give phase 0.5
        // and a pulse of 1.15, with the peak of 1.3 at t 0.5. Both ends give 1.0, so the endless
        // loop joins without a jump.
        const double phase = t < 0.5 ? t * 2 : (1 - t) * 2;
        pulse_ = 1.0 + 0.3 * QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(phase);
        if (waiting_->isVisible()) waiting_->setPulse(pulse_);
    });
    pulseAnimation_->start();

    // A single tap waits for one double-click interval before it acts, so a double click can
    // cancel it and the controls do not flicker.
    tapTimer_.setSingleShot(true);
    tapTimer_.setInterval(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    connect(&tapTimer_, &QTimer::timeout, this, [this] { playergestures::tap(*controller_); });

    // Connected before initPlayer(), so that changes signalled during that call already reach
    // refresh(). The direct refresh() afterwards sets up the layers even if nothing was signalled.
    connect(controller_.get(), &PlayerController::changed, this, &PlayerScreen::refresh);
    controller_->initPlayer();
    refresh();
}

PlayerScreen::~PlayerScreen() {
    // The pulse's handler uses members of this screen, so it stops before they are torn down.
    pulseAnimation_->stop();
    // The controller records the history and lets go of the engine; the video
    // view frees its renderer with its own context when it goes.
    controller_->dispose();
}

QWidget* PlayerScreen::keyboardScope() const { return scope_; }
QWidget* PlayerScreen::loadingLayer() const { return loadingPage_; }
QWidget* PlayerScreen::waitingLayer() const { return waiting_; }
QWidget* PlayerScreen::unlockButton() const { return unlock_; }
QWidget* PlayerScreen::osdBadge() const { return osd_; }

void PlayerScreen::leavePlayer() {
    if (onLeave_) {
        // Leaving may destroy this screen and onLeave_ with it; the local copy keeps the function
        // alive while it runs.
        const auto leave = onLeave_;
        leave();
    }
}

void PlayerScreen::focusKeyboardScope() {
    if (!scope_->hasFocus()) scope_->setFocus(Qt::OtherFocusReason);
}

void PlayerScreen::showEvent(QShowEvent*) {
    focusKeyboardScope();
    // The back gesture (Escape, Alt+Left, the mouse's back button) takes the
    // player's own steps: the help, the settings, full screen, then leaving.
    if (PageRoute* route = Navigator::modalRouteOf(this)) {
        QPointer<PlayerScreen> self(this);
        // The handler is handed to the route, so it holds a guarded pointer and checks it twice:
        // before using the controller, and again if the escape steps end in leaving.
        route->setBackHandler([self] {
            if (self && self->controller_)
                handlePlayerEscape(*self->controller_, [self] {
                    if (self) self->leavePlayer();
                });
            return true;
        });
    }
}

void PlayerScreen::resizeEvent(QResizeEvent*) { layoutLayers(); }

// Gives the panel's place in the stack. The minimum width is itself limited to the stack's width,
// so a narrow window does not force a wider panel. The closed slot has the same size but starts at
// the right edge: on a stack 1000 wide with w 400, x is 600 when open and 1000 when closed.
QRect PlayerScreen::settingsSlotRect(bool open) const {
    const int w =
        std::max(int(std::round(stack_->width() * kSettingsWidthShare)), std::min(stack_->width(), kSettingsMinWidth));
    const int x = open ? stack_->width() - w : stack_->width();
    return QRect(x, 0, w, stack_->height());
}

// Runs on each resize and at the end of a refresh() that shows the stack. The advertisement, video
// and help layers exist only some of the time, hence their null checks.
void PlayerScreen::layoutLayers() {
    scope_->setGeometry(rect());
    loadingPage_->setGeometry(scope_->rect());
    if (ad_) ad_->setGeometry(scope_->rect());
    stack_->setGeometry(scope_->rect());
    // Read after the stack has its new size, since the layers below are placed in the stack's own
    // coordinates.
    const QRect page = stack_->rect();
    if (video_) video_->setGeometry(page);
    dim_->setGeometry(page);
    placeSubtitles();
    waiting_->setGeometry(page);
    failed_->setGeometry(page.adjusted(40, 0, -40, 0));
    controls_->setGeometry(page);
    unlock_->move(40, (page.height() - unlock_->height()) / 2);
    osd_->move((page.width() - osd_->width()) / 2, (page.height() - osd_->height()) / 2);
    // A running slide owns the panel's geometry. Setting it here as well would make the panel jump
    // to its end position, because refresh() starts the slide and then calls this.
    if (panelSlide_->state() != QAbstractAnimation::Running) panel_->setGeometry(settingsSlotRect(panelShownOpen_));
    if (help_) help_->setGeometry(page);
}

void PlayerScreen::placeSubtitles() {
    const QRect page = stack_->rect();
    const bool top = controller_->playbackPrefs().subtitleAtTop;
    const int w = page.width() - 2 * kSubtitleSideMargin;
    // While the controls show, the box moves clear of their bars so that no line
    // covers the timeline or the title.
    constexpr int kClearance = 8;
    if (top) {
        int y = kSubtitleEdgeGap;
        // The box moves only if the bar reaches past the edge gap: a bar ending at 60 puts the box
        // at 68, unless the gap is already larger.
        if (controlsShown_) y = std::max(y, controls_->geometry().top() + controls_->topBarBottom() + kClearance);
        subtitle_->setGeometry(kSubtitleSideMargin, y, w, kSubtitleTopHeight);
    } else {
        int bottom = page.height() - kSubtitleEdgeGap;
        // The same rule mirrored: rows starting at 500 put the lower edge of the box at 492,
        // unless the edge gap already keeps it higher.
        if (controlsShown_)
            bottom = std::min(bottom, controls_->geometry().top() + controls_->bottomRowsTop() - kClearance);
        subtitle_->setGeometry(kSubtitleSideMargin, bottom - kSubtitleBottomHeight, w, kSubtitleBottomHeight);
    }
}

void PlayerScreen::ensureVideo() {
    // The rest runs once, at the first refresh that finds an engine. The flag is set even when
    // there is no render source, so the subtitle connection below is not made twice.
    if (videoReady_ || !controller_->player()) return;
    videoReady_ = true;
    // An engine that draws no frames (or a platform without OpenGL) leaves the black page.
    if (auto source = controller_->player()->renderSource()) {
        video_ = new VideoOutputWidget(std::move(source), stack_);
        // A new child goes on top of its siblings, and the video belongs beneath them all.
        video_->lower();
        video_->setGeometry(stack_->rect());
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        video_->show();
    }
    connect(controller_->player(), &MediaEngine::subtitleTextChanged, subtitle_, &SubtitleView::setLine);
    // The signal reports only later changes, so the line that is current now has to be fetched.
    subtitle_->setLine(controller_->player()->subtitleText());
}

void PlayerScreen::refresh() {
    PlayerController& c = *controller_;
    // A signal that arrives after the destructor's dispose() must not touch layers that are going
    // away.
    if (c.isDisposed()) return;
    // 1. Loading.
    loadingPage_->setVisible(c.loading());
    // 2. Advertisement.
    const bool adUp = !c.loading() && c.showingAd() && c.preRollAd();
    // The view is created once per appearance of the advertisement; later refreshes only pass it
    // the new count.
    if (adUp && !ad_) {
        QPointer<PlayerScreen> self(this);
        ad_ = new PrerollAdView(
            c.preRollAd()->imageUrl, c.adSecondsLeft(),
            [self] {
                if (self) self->leavePlayer();
            },
            c.preRollAd()->linkUrl, scope_);
        ad_->setGeometry(scope_->rect());
        ad_->show();
    } else if (!adUp && ad_) {
        // Deletion waits for the event loop, because this refresh may have been set off from
        // within the view's own handlers.
        ad_->deleteLater();
        ad_ = nullptr;
    }
    if (ad_) ad_->setSecondsLeft(c.adSecondsLeft());
    // 3. The video stack.
    const bool stackUp = !c.loading() && !adUp;
    stack_->setVisible(stackUp);
    // Nothing inside a hidden stack is updated. The refresh that shows it catches up, since each
    // layer is set from the controller's current flags.
    if (!stackUp) return;
    ensureVideo();
    // Each raise() puts a layer above its siblings, so the order of these calls is the stacking
    // order: dimming, subtitles, waiting, failure, controls, unlock button, badge, settings, help.
    // Moving a call moves its layer.
    dim_->raise();
    // DimLayer is local to this file, so dim_ is held under another type. The constructor stores a
    // DimLayer in it, which makes the cast valid.
    static_cast<DimLayer*>(dim_)->setBrightness(c.brightness());
    subtitle_->setStyle(c.playbackPrefs());
    subtitle_->raise();
    waiting_->setVisible(!c.isReady());
    waiting_->setFailed(c.loadFailed());
    waiting_->raise();
    failed_->setVisible(c.loadFailed() && !c.isReady());
    failed_->raise();

    const bool showControls = c.controlsVisible() && c.isReady() && !c.isLocked();
    controls_->raise();
    if (showControls) {
        controls_->refresh();
        // Only the step from hidden to shown starts the fade; without this test each refresh would
        // start it again.
        if (!controlsShown_) {
            controls_->show();
            controlsFadeAnimation_->stop();
            controlsFadeAnimation_->setStartValue(controlsFade_->opacity());
            controlsFadeAnimation_->setEndValue(1.0);
            controlsFadeAnimation_->start();
        }
    } else if (controlsShown_) {
        // Replaced by nothing in the same rebuild: gone at once. A control Tab reached gives
        // the keys back to the player.
        controlsFadeAnimation_->stop();
        // Back to 0, because the next fade-in starts from the current opacity.
        controlsFade_->setOpacity(0);
        // Tested before hide(), since hiding a widget that contains the focus makes Qt take the
        // focus away and the test would then miss it.
        if (controls_->isAncestorOf(QApplication::focusWidget())) focusKeyboardScope();
        controls_->hide();
    }
    // Set before placeSubtitles(), which reads it to decide whether the box must clear the bars.
    controlsShown_ = showControls;
    // Above the controls' veil, so that it never darkens them.
    placeSubtitles();
    if (showControls) subtitle_->raise();

    // While locked, the flag that a tap toggles brings up this button instead of the controls,
    // which need the unlocked state.
    unlock_->setVisible(c.isLocked() && c.controlsVisible() && c.isReady());
    unlock_->raise();
    if (c.osdVisible() && c.isReady()) {
        osd_->show(c.osdText(), c.osdIcon());
        // Centred after show(), with the size the badge has for its new text.
        osd_->move((stack_->width() - osd_->width()) / 2, (stack_->height() - osd_->height()) / 2);
        osd_->raise();
    } else {
        osd_->hide();
    }

    panel_->refresh();
    panel_->raise();
    // Only a change of the open state starts a slide. It begins at the panel's present geometry,
    // so closing halfway through opening turns back from where the panel is.
    if (c.settingsPanelOpen() != panelShownOpen_) {
        panelShownOpen_ = c.settingsPanelOpen();
        panelSlide_->stop();
        panelSlide_->setStartValue(panel_->geometry());
        panelSlide_->setEndValue(settingsSlotRect(panelShownOpen_));
        panelSlide_->start();
    }

    if (c.shortcutHelpVisible() && !help_) {
        QPointer<PlayerScreen> self(this);
        help_ = new ShortcutHelpOverlay(
            [self] {
                if (!self) return;
                self->controller_->hideShortcutHelp();
                self->focusKeyboardScope();
            },
            stack_);
        help_->setGeometry(stack_->rect());
        help_->show();
    } else if (!c.shortcutHelpVisible() && help_) {
        help_->hide();
        // The overlay's own close callback can lead here through hideShortcutHelp(), so the
        // overlay is hidden at once but deleted only later, when that call has returned.
        help_->deleteLater();
        help_ = nullptr;
    }
    if (help_) help_->raise();
    layoutLayers();
}

// Mouse events arrive here directly or after a child layer ignored them. Returning true ends them
// at the stack; other events keep their normal handling.
bool PlayerScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched != stack_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: onStackPress(static_cast<QMouseEvent*>(event)); return true;
    case QEvent::MouseMove: onStackMove(static_cast<QMouseEvent*>(event)); return true;
    case QEvent::MouseButtonRelease: onStackRelease(static_cast<QMouseEvent*>(event)); return true;
    case QEvent::MouseButtonDblClick: onStackDoubleClick(static_cast<QMouseEvent*>(event)); return true;
    default: return QWidget::eventFilter(watched, event);
    }
}

void PlayerScreen::onStackPress(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // A drag whose release never came (it ended outside the window) ends here: the new press owns
    // the gesture.
    if (drag_ == Drag::horizontal)
        playergestures::seekDragEnd(*controller_);
    else if (drag_ == Drag::vertical)
        playergestures::verticalDragEnd(*controller_);
    pressed_ = true;
    drag_ = Drag::none;
    pressPos_ = lastPos_ = e->position();
}

void PlayerScreen::onStackMove(QMouseEvent* e) {
    if (!pressed_) return;
    const QPointF p = e->position();
    if (drag_ == Drag::none) {
        const QPointF d = p - pressPos_;
        // lastPos_ stays at the press point while this returns, so the first update includes the
        // distance already covered: pressed at x 100 and past the slop at 112, the first dx is 12,
        // which is 6 seconds.
        if (std::abs(d.x()) < kDragSlop && std::abs(d.y()) < kDragSlop) return;
        // A tap still pending from an earlier click must not toggle the controls in the middle of
        // a drag.
        tapTimer_.stop();
        // The direction is decided once per press and then kept; equal distances count as
        // horizontal.
        if (std::abs(d.x()) >= std::abs(d.y())) {
            drag_ = Drag::horizontal;
            playergestures::seekDragStart(*controller_);
        } else {
            drag_ = Drag::vertical;
            // The press position, not the current one, decides between brightness and volume, so
            // slipping across the middle does not switch sides.
            playergestures::verticalDragStart(*controller_, pressPos_.x(), pressPos_.y(), stack_->width());
        }
    }
    if (drag_ == Drag::horizontal)
        playergestures::seekDragUpdate(*controller_, p.x() - lastPos_.x());
    else
        playergestures::verticalDragUpdate(*controller_, p.y());
    lastPos_ = p;
}

void PlayerScreen::onStackRelease(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    if (drag_ == Drag::horizontal) {
        playergestures::seekDragEnd(*controller_);
        controller_->restartHideTimer();
    } else if (drag_ == Drag::vertical) {
        playergestures::verticalDragEnd(*controller_);
    } else if (doubleTapped_) {
        // A double click sends press, release, double click, release. The last release only clears
        // the flag; otherwise it would start the tap timer again and toggle the controls after the
        // seek.
        doubleTapped_ = false;
    } else {
        focusKeyboardScope();
        tapTimer_.start();  // a second tap within the interval makes it a double tap
    }
    drag_ = Drag::none;
}

void PlayerScreen::onStackDoubleClick(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // The first click's release started this timer, and stopping it drops the single tap.
    tapTimer_.stop();
    doubleTapped_ = true;
    // The second press counts as a press of its own, so holding it and moving can still become a
    // drag.
    pressed_ = true;
    drag_ = Drag::none;
    pressPos_ = lastPos_ = e->position();
    playergestures::doubleTap(*controller_, e->position().x(), stack_->width());
}

}  // namespace player
