/*
 * Draws the layers and controls of the player page: round icon buttons, the subtitle line, the
 * waiting picture, the failure message, the badge, the transport controls and the advertisement.
 * Setters store a value and ask for a repaint, and paintEvent draws from what is stored. The
 * controls overlay works in both directions: its signals call the PlayerController, and refresh
 * copies the controller's state back into the widgets without that counting as user input.
 * Pictures from the network arrive later, in a callback that first checks that the widget still
 * exists. The rendered subtitle line and the blurred backdrop are kept between paints and dropped
 * when what they were made from changes.
 */
#include "features/player/builtin/PlayerWidgets.h"

#include "core/Log.h"
#include "core/WebAddress.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/NetworkImageLoader.h"
#include "ui/foundation/PaintEffects.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace player {

namespace {

QString playerAsset(const char* name) { return QStringLiteral("assets/icons/player/%1.svg").arg(QLatin1String(name)); }

// A QColor constructed straight from a number ignores its alpha byte; fromRgba keeps it. The
// subtitle background needs this, as an alpha of 0 there means no box.
QColor argb(quint32 v) { return QColor::fromRgba(v); }

// A slider that Tab reaches and a click leaves the focus off (the player's arrows move it).
QSlider* playerSlider(QWidget* parent) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setFocusPolicy(Qt::TabFocus);
    // The handle is 14 px on a 4 px groove; the margin of -5 px lets it stand out equally above
    // and below, 5 + 4 + 5 = 14.
    s->setStyleSheet(theme::styleSheet(
        u"QSlider::groove:horizontal{height:4px;background:@onSurface/70;border-radius:2px;}"
        "QSlider::sub-page:horizontal{background:@accent;border-radius:2px;}"
        "QSlider::handle:horizontal{width:14px;height:14px;margin:-5px 0;border-radius:7px;background:@onSurface;}"));
    return s;
}

QLabel* plainLabel(const QString& text, QWidget* parent, double px, int weight = 400) {
    auto* l = new QLabel(text, parent);
    // A title that happens to contain markup is shown letter by letter instead of being read as
    // rich text.
    l->setTextFormat(Qt::PlainText);
    l->setFont(uiFont(px, weight));
    l->setStyleSheet(theme::styleSheet(u"color:@onSurface;background:transparent;"));
    return l;
}

}  // namespace

QString playerIconAsset(PlayerIcon i) {
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when PlayerIcon gains a value.
    switch (i) {
    case PlayerIcon::volumeUp: return playerAsset("volume_up");
    case PlayerIcon::volumeOff: return playerAsset("volume_off");
    case PlayerIcon::fastForward: return playerAsset("fast_forward");
    case PlayerIcon::fastRewind: return playerAsset("fast_rewind");
    case PlayerIcon::timer: return playerAsset("timer");
    case PlayerIcon::speed: return playerAsset("speed");
    case PlayerIcon::sync: return playerAsset("sync");
    case PlayerIcon::subtitles: return playerAsset("subtitles");
    case PlayerIcon::subtitlesOff: return playerAsset("subtitles_off");
    case PlayerIcon::fullscreen: return playerAsset("fullscreen");
    case PlayerIcon::fullscreenExit: return playerAsset("fullscreen_exit");
    case PlayerIcon::brightness: return playerAsset("brightness");
    case PlayerIcon::replay10: return playerAsset("replay_10");
    case PlayerIcon::forward10: return playerAsset("forward_10");
    }
    return {};
}

// ---- PlayerIconButton ----

namespace {
ButtonStyle playerIconStyle(const QString& asset, int size, int iconSize) {
    ButtonStyle s;
    s.shape = ButtonStyle::Shape::circle;
    s.inset = 0;
    s.hoverFill = theme::color(theme::kOnSurface, 30);
    s.pressedFill = theme::color(theme::kOnSurface, 60);
    s.height = size;
    s.icon = asset;
    // Without a positive icon size the icon takes six tenths of the button, rounded down: 26 for a
    // button of 44, 50 for one of 84.
    s.iconSize = iconSize > 0 ? iconSize : size * 6 / 10;
    return s;
}
}  // namespace

PlayerIconButton::PlayerIconButton(const QString& asset, int size, QWidget* parent, int iconSize)
    : StyledButton(QString(), playerIconStyle(asset, size, iconSize), parent) {
    // Tab reaches it; a click leaves the focus with the player's keys.
    setFocusPolicy(Qt::TabFocus);
    // Width and height are both the style's height, which keeps the shape a true circle.
    setFixedSize(size, size);
}

void PlayerIconButton::setAsset(const QString& asset) {
    // The overlay's refresh calls this whether or not the icon changed; the early return spares
    // building and applying a style for the same icon.
    if (asset == icon()) return;
    setButtonStyle(buttonStyle().withIcon(asset));
}

// ---- SubtitleView ----

SubtitleView::SubtitleView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void SubtitleView::setLine(const QString& text) {
    if (text == text_) return;
    text_ = text;
    // Dropping the picture marks it as out of date. It is drawn again in the next paint, so a new
    // line and a new style set together cost one drawing.
    picture_ = QImage();
    update();
}

void SubtitleView::setStyle(const PlaybackPrefs& prefs) {
    if (prefs == prefs_) return;
    prefs_ = prefs;
    picture_ = QImage();
    update();
}

void SubtitleView::paintEvent(QPaintEvent*) {
    if (text_.trimmed().isEmpty()) return;
    // The picture is made again when it was dropped, when the widget has another size, since the
    // wrapping and position depend on it, or when the window has moved to a screen with another
    // pixel ratio.
    if (picture_.isNull() || pictureFor_ != size() || picture_.devicePixelRatio() != devicePixelRatioF()) drawPicture();
    if (!picture_.isNull()) QPainter(this).drawImage(pictureAt_, picture_);
}

void SubtitleView::drawPicture() {
    pictureFor_ = size();
    // The text keeps 16 px from each side and 24 px from the bottom: a widget of 800 by 260 leaves
    // it 768 by 236.
    const QRect area = rect().adjusted(16, 0, -16, -24);
    QFont f = uiFont(prefs_.subtitleSize * kTextScale, 500);
    const int flags = Qt::AlignHCenter | (prefs_.subtitleAtTop ? Qt::AlignTop : Qt::AlignBottom) | Qt::TextWordWrap;
    // Plain text: the engine's line is drawn as it is, never interpreted.
    const QRect bounds = QFontMetrics(f, this).boundingRect(area, flags, text_);
    // The box around the line, or the outline's pixel on each side, and the antialiasing's.
    const QRect drawn = bounds.adjusted(-10, -4, 10, 4).intersected(rect());
    const qreal ratio = devicePixelRatioF();
    // The image covers just the drawn part, not the whole widget, and is sized in device pixels:
    // 300 by 40 at a ratio of 2 takes 600 by 80.
    picture_ = QImage(drawn.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    // An empty area gives a null image, on which a painter could not start; paintEvent checks for
    // it too.
    if (picture_.isNull()) return;
    picture_.setDevicePixelRatio(ratio);
    // Text sized in points comes out as on the screen.
    picture_.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    // One inch is 0.0254 m, so 96 dots an inch become 3780 dots a metre.
    picture_.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    // A new QImage holds whatever was in its memory, so it has to be cleared before drawing.
    picture_.fill(Qt::transparent);
    pictureAt_ = drawn.topLeft();
    QPainter p(&picture_);
    // With this shift the drawing below can use the widget's own coordinates. pictureAt_ holds the
    // same offset and puts the image back in its place when painting.
    p.translate(-drawn.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(f);
    const QColor bg = argb(prefs_.subtitleBackground);
    // The box reaches 8 px and 2 px beyond the text, inside the 10 px and 4 px by which the image
    // was widened, so its rounded corners are not cut.
    if (bg.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(bg);
        p.drawRoundedRect(bounds.adjusted(-8, -2, 8, 2), 4, 4);
    } else {
        // A thin dark outline keeps light text readable over light pictures.
        p.setPen(theme::color(theme::kShade, 200));
        // The line is drawn four times, one pixel off in each direction; the coloured text then
        // goes on top and leaves just the rim visible.
        for (const QPoint d : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)})
            p.drawText(area.translated(d), flags, text_);
    }
    p.setPen(argb(prefs_.subtitleColor));
    p.drawText(area, flags, text_);
}

// ---- PlayerWaitingLayer ----

PlayerWaitingLayer::PlayerWaitingLayer(const QString& backdropUrl, QWidget* parent) : QWidget(parent) {
    // Clicks and drags pass through to the widget below, so the page's gestures work while this
    // layer is shown.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!backdropUrl.isEmpty()) {
        QPointer<PlayerWaitingLayer> self(this);
        NetworkImageLoader::shared().load(backdropUrl).then(this, [self](const QPixmap& pm) {
            // A picture that could not be loaded leaves the layer with its plain shade.
            if (!self || pm.isNull()) return;
            self->backdrop_ = pm;
            self->blurred_ = QPixmap();
            self->update();
        });
    }
}

// Changes the size of the circle and nothing else; the blurred backdrop is kept, so a pulse step
// does not blur again.
void PlayerWaitingLayer::setPulse(double scale) {
    pulse_ = scale;
    update();
}

void PlayerWaitingLayer::setFailed(bool failed) {
    if (failed_ == failed) return;
    failed_ = failed;
    update();
}

// The blurred picture was scaled for the old size; the next paint makes a new one from backdrop_,
// which stays at its loaded size.
void PlayerWaitingLayer::resizeEvent(QResizeEvent*) { blurred_ = QPixmap(); }

void PlayerWaitingLayer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), theme::color(theme::kShade));
    if (!backdrop_.isNull()) {
        if (blurred_.isNull()) {
            // Scaled to cover the whole layer, with the surplus outside: a picture of 1600 by 800
            // on a layer of 800 by 600 becomes 1200 by 600.
            const QPixmap cover = backdrop_.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            blurred_ = blurredPixmap(cover, 12);
        }
        // The surplus is cut equally on both sides; a picture 1200 wide on a layer 800 wide starts
        // at -200.
        p.drawPixmap(QPointF((width() - blurred_.width()) / 2.0, (height() - blurred_.height()) / 2.0), blurred_);
        p.fillRect(rect(), theme::color(theme::kShade, 150));
    }
    // After a failure the backdrop stays and the pulsing play sign goes, as there is nothing left
    // to wait for.
    if (failed_) return;
    const double r = 36 * pulse_;
    const QPointF c = rect().center();
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::kAccent, 200));
    p.drawEllipse(c, r, r);
    // The sign is a square of 1.1 times the radius around the same centre, so it grows and shrinks
    // with the circle: 39.6 px at a pulse of 1.0.
    drawTintedSvg(p, QRectF(c.x() - r * 0.55, c.y() - r * 0.55, r * 1.1, r * 1.1), playerAsset("play"),
                  theme::color(theme::kOnSurface));
}

// ---- PlayerLoadFailedView ----

PlayerLoadFailedView::PlayerLoadFailedView(std::function<void()> onBack, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("player-load-failed"));
    setLayoutDirection(Qt::RightToLeft);
    auto* col = new QVBoxLayout(this);
    col->setAlignment(Qt::AlignCenter);
    col->setSpacing(18);
    message_ = plainLabel(QStringLiteral("پخش این ویدیو ممکن نشد."), this, 18, 700);
    message_->setAlignment(Qt::AlignCenter);
    auto* hint = plainLabel(QStringLiteral("لینک در دسترس نیست یا منقضی شده است. کیفیت یا لینک دیگری را امتحان کنید."),
                            this, 14);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    // A label that wraps may be laid out much narrower than its text; the minimum keeps the hint
    // to a few long lines.
    hint->setMinimumWidth(520);
    hint->setStyleSheet(theme::styleSheet(u"color:@onSurface/190;background:transparent;"));
    auto* back = new QPushButton(QStringLiteral("بازگشت"), this);
    back->setObjectName(QStringLiteral("player-load-failed-back"));
    // The button takes no focus, so a click on it does not draw the keyboard away from the
    // player's keys.
    back->setFocusPolicy(Qt::NoFocus);
    back->setCursor(Qt::PointingHandCursor);
    back->setFont(uiFont(15, 700));
    back->setFixedSize(160, 44);
    back->setStyleSheet(
        theme::styleSheet(u"QPushButton{color:@onSurface;background:@accent;border:none;border-radius:12px;}"
                          "QPushButton:hover{background:@accentHover;}"));
    connect(back, &QPushButton::clicked, this, [onBack = std::move(onBack)] {
        if (onBack) onBack();
    });
    back_ = back;
    col->addWidget(message_);
    col->addWidget(hint);
    col->addWidget(back, 0, Qt::AlignHCenter);
}

// ---- PlayerOsdBadge ----

PlayerOsdBadge::PlayerOsdBadge(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

// This hides QWidget::show() of the same name, hence the qualified call at the end. The badge is
// resized to the new text but not moved, so its owner has to place it again when the width
// changes.
void PlayerOsdBadge::show(const QString& text, PlayerIcon i) {
    text_ = text;
    icon_ = i;
    resize(sizeHint());
    update();
    QWidget::show();
}

QSize PlayerOsdBadge::sizeHint() const {
    const QFontMetrics fm(uiFont(16, 700));
    // A text 60 px wide gives the minimum of 120, one of 200 gives 240. The font has to be the one
    // paintEvent uses, or long texts would not fit.
    return {std::max(120, fm.horizontalAdvance(text_) + 40), 100};
}

void PlayerOsdBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::kShade, 170));
    p.drawRoundedRect(rect(), 14, 14);
    drawTintedSvg(p, QRectF((width() - 36) / 2.0, 14, 36, 36), playerIconAsset(icon_), theme::color(theme::kOnSurface));
    p.setPen(theme::color(theme::kOnSurface));
    p.setFont(uiFont(16, 700));
    // In the height of 100 the icon takes 14 to 50 and the text 56 to 86.
    p.drawText(QRect(0, 56, width(), 30), Qt::AlignCenter, text_);
}

// ---- PlayerControlsOverlay ----

PlayerControlsOverlay::PlayerControlsOverlay(PlayerController* controller, std::function<void()> onLeave,
                                             QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setLayoutDirection(Qt::LeftToRight);  // the transport reads left to right in any interface direction
    setFocusPolicy(Qt::NoFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);

    auto* top = new QHBoxLayout;
    auto* back = new PlayerIconButton(playerAsset("back"), 44, this);
    connect(back, &QAbstractButton::clicked, this, [onLeave] {
        if (onLeave) onLeave();
    });
    title_ = plainLabel(controller->title(), this, 18, 700);
    back_ = back;
    top->addWidget(back);
    top->addSpacing(8);
    top->addWidget(title_, 1);
    column->addLayout(top);
    // Equal stretches above and below the centre row share the free height between them.
    column->addStretch(1);

    auto* centre = new QHBoxLayout;
    auto* replay = new PlayerIconButton(playerAsset("replay_10"), 64, this);
    playPause_ = new PlayerIconButton(playerAsset("play"), 84, this);
    playPause_->setObjectName(QStringLiteral("player-play-pause"));
    auto* forward = new PlayerIconButton(playerAsset("forward_10"), 64, this);
    // The controller's buttons set no icon themselves; the new look comes with the next refresh,
    // from the state the controller then has.
    connect(replay, &QAbstractButton::clicked, this, [this] {
        if (controller_) controller_->seekRelative(-10);
    });
    connect(playPause_, &QAbstractButton::clicked, this, [this] {
        if (controller_) controller_->togglePlayPause();
    });
    connect(forward, &QAbstractButton::clicked, this, [this] {
        if (controller_) controller_->seekRelative(10);
    });
    centre->addStretch(1);
    centre->addWidget(replay);
    centre->addSpacing(36);
    centre->addWidget(playPause_);
    centre->addSpacing(36);
    centre->addWidget(forward);
    centre->addStretch(1);
    column->addLayout(centre);
    column->addStretch(1);

    auto* timeline = new QHBoxLayout;
    positionText_ = plainLabel(QStringLiteral("00:00"), this, 13);
    durationText_ = plainLabel(QStringLiteral("00:00"), this, 13);
    // The slider counts whole seconds while the controller counts microseconds, so values are
    // converted in both directions.
    seek_ = playerSlider(this);
    // From here until the release, refresh leaves the slider alone, so playback does not pull the
    // knob from under the pointer.
    connect(seek_, &QSlider::sliderPressed, this, [this] { seekDragging_ = true; });
    // A click jumps the knob to the clicked time (the app style) without a move
    // of the pointer: the release seeks there, after a drag too.
    connect(seek_, &QSlider::sliderReleased, this, [this] {
        seekDragging_ = false;
        // The cast comes before the multiplication: as a plain int the product would overflow
        // beyond 2147 seconds, about 36 minutes.
        if (controller_) controller_->seekTo(qint64(seek_->sliderPosition()) * 1000000);
    });
    connect(seek_, &QSlider::sliderMoved, this, [this](int seconds) {
        if (controller_) controller_->seekTo(qint64(seconds) * 1000000);
    });
    timeline->addWidget(positionText_);
    timeline->addSpacing(10);
    timeline->addWidget(seek_, 1);
    timeline->addSpacing(10);
    timeline->addWidget(durationText_);
    column->addLayout(timeline);

    auto* buttons = new QHBoxLayout;
    auto* lock = new PlayerIconButton(playerAsset("lock"), 40, this);
    connect(lock, &QAbstractButton::clicked, this, [this] {
        if (controller_) controller_->setLocked(true);
    });
    mute_ = new PlayerIconButton(playerAsset("volume_up"), 40, this);
    mute_->setObjectName(QStringLiteral("player-mute"));
    connect(mute_, &QAbstractButton::clicked, this, [this] {
        if (controller_) controller_->toggleMute();
    });
    volume_ = playerSlider(this);
    volume_->setRange(0, 100);
    volume_->setFixedWidth(100);
    // This handles the dragged knob only. A value set by refresh also arrives here but is not sent
    // back, because the slider is not held down.
    connect(volume_, &QSlider::valueChanged, this, [this](int v) {
        if (controller_ && volume_->isSliderDown()) controller_->setVolume(v);
    });
    // Handles steps by key, wheel or a click on the groove, which the slot above ignores. At this
    // moment the slider has moved its position but not yet its value, so the position is read.
    connect(volume_, &QSlider::actionTriggered, this, [this](int) {
        if (controller_ && !volume_->isSliderDown()) controller_->setVolume(volume_->sliderPosition());
    });
    auto* shortcuts = new PlayerIconButton(playerAsset("keyboard"), 40, this);
    shortcuts->setToolTip(QStringLiteral("کلیدهای میانبر (?)"));
    connect(shortcuts, &QAbstractButton::clicked, this, [this] {
        if (controller_) controller_->toggleShortcutHelp();
    });
    fullscreen_ = new PlayerIconButton(playerAsset("fullscreen"), 40, this);
    fullscreen_->setToolTip(QStringLiteral("تمام صفحه (F)"));
    connect(fullscreen_, &QAbstractButton::clicked, this, [this] {
        if (controller_) controller_->toggleFullscreen();
    });
    auto* settings = new PlayerIconButton(playerAsset("settings"), 40, this);
    connect(settings, &QAbstractButton::clicked, this, [this] {
        if (controller_) controller_->openSettingsPanel();
    });
    buttons->addWidget(lock);
    buttons->addWidget(mute_);
    buttons->addWidget(volume_);
    buttons->addStretch(1);
    buttons->addWidget(shortcuts);
    buttons->addWidget(fullscreen_);
    buttons->addWidget(settings);
    column->addLayout(buttons);
    // Fills in the controller's present state at once, replacing the placeholder times and icons
    // set above.
    refresh();
}

int PlayerControlsOverlay::topBarBottom() const {
    // Before the first show, or after a change, the children may still have old geometry;
    // activating the layout brings it up to date before it is measured.
    if (QLayout* l = layout()) l->activate();
    // QRect::bottom() is the last row inside the rectangle, so one is added: a button at 16 with a
    // height of 44 has its bottom at 59, and the result is 60.
    return std::max(back_->geometry().bottom(), title_->geometry().bottom()) + 1;
}

int PlayerControlsOverlay::bottomRowsTop() const {
    if (QLayout* l = layout()) l->activate();
    // The row centres widgets of different heights, so the highest top edge of the three is taken.
    return std::min({positionText_->geometry().top(), seek_->geometry().top(), durationText_->geometry().top()});
}

void PlayerControlsOverlay::refresh() {
    if (!controller_) return;
    const PlayerController& c = *controller_;
    title_->setText(c.title());
    playPause_->setAsset(c.isPlaying() ? playerAsset("pause") : playerAsset("play"));
    positionText_->setText(PlayerController::formatPlaybackTime(c.position()));
    durationText_->setText(PlayerController::formatPlaybackTime(c.duration()));
    const qint64 durationSeconds = c.duration() / 1000000;
    // A held knob keeps its place; the time labels above are updated all the same.
    if (!seekDragging_) {
        const QSignalBlocker block(seek_);
        // The range comes before the value, which would otherwise be cut to the old maximum. An
        // unknown duration, or one under a second, gives 0 to 1, so the range is not empty.
        seek_->setRange(0, int(durationSeconds > 0 ? durationSeconds : 1));
        seek_->setValue(int(c.position() / 1000000));
    }
    mute_->setAsset(c.volume() != 0 ? playerAsset("volume_up") : playerAsset("volume_off"));
    // As with the timeline, a knob being dragged is not moved by the controller's value.
    if (!volume_->isSliderDown()) {
        const QSignalBlocker block(volume_);
        volume_->setValue(int(c.volume()));
    }
    fullscreen_->setAsset(c.isFullscreen() ? playerAsset("fullscreen_exit") : playerAsset("fullscreen"));
}

QColor PlayerControlsOverlay::veilColour() { return theme::color(theme::kShade, 110); }

void PlayerControlsOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    fillVeil(p, rect(), veilColour());
}

// ---- PrerollAdView ----

bool adLinkShown(const std::optional<QString>& linkUrl) {
    // The word "none" in any letter case counts as no link. The view and openAdLink both ask here,
    // so a button appears only for a link that openAdLink will go on to examine.
    return linkUrl && !linkUrl->isEmpty() && linkUrl->toLower() != QLatin1String("none");
}

// Returned by reference so that the way a link is opened can be replaced; the replacement then
// holds for the whole process.
std::function<bool(const QUrl&)>& PrerollAdView::urlOpener() {
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

void openAdLink(const std::optional<QString>& linkUrl) {
    if (!adLinkShown(linkUrl)) return;
    QString text = linkUrl->trimmed();
    // "https://" goes only in front of a link without a scheme ("host/path" or
    // "host:port/path"); a link with a scheme of its own keeps it, and only an
    // http(s) one leaves the client.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d+(?:[/?#]|$))"));
    // In "host:8080/path" the colon is followed by a number and a slash, so the pattern sees no
    // scheme and the prefix is added. In "mailto:name" it sees one, and the text is left as it is
    // for the check below.
    if (!scheme.match(text).hasMatch()) text.prepend(QStringLiteral("https://"));
    const auto checked = checkedHttpAddress(text);
    if (!checked) {
        logLine(QStringLiteral("خطا در باز کردن لینک: not an http(s) address"));
        return;
    }
    // Strict mode keeps Qt from repairing the text, so what is opened is the address that was
    // checked.
    const QUrl url(*checked, QUrl::StrictMode);
    if (!PrerollAdView::urlOpener()(url)) logLine(QStringLiteral("خطا در باز کردن لینک: ") + url.toString());
}

namespace {
class AdLinkButton : public QAbstractButton {
public:
    explicit AdLinkButton(QWidget* parent) : QAbstractButton(parent) {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(170, 44);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::kAccent));
        // A radius of 22, half the height of 44, rounds the ends fully.
        p.drawRoundedRect(rect(), 22, 22);
        p.setPen(theme::color(theme::kOnSurface));
        p.setFont(uiFont(14, 700));
        // The text is centred between 16 and 130, which leaves the right end free for the icon at
        // 134 to 154.
        p.drawText(rect().adjusted(16, 0, -40, 0), Qt::AlignCenter, QStringLiteral("باز کردن لینک"));
        drawTintedSvg(p, QRectF(width() - 36, 12, 20, 20), playerAsset("open_in_new"), theme::color(theme::kOnSurface));
    }
};
}  // namespace

PrerollAdView::PrerollAdView(const QString& imageUrl, int secondsLeft, std::function<void()> onClose,
                             std::optional<QString> linkUrl, QWidget* parent)
    : QWidget(parent), secondsLeft_(secondsLeft), linkUrl_(std::move(linkUrl)) {
    setLayoutDirection(Qt::LeftToRight);
    close_ = new PlayerIconButton(playerAsset("close"), 44, this);
    connect(close_, &QAbstractButton::clicked, this, [onClose] {
        if (onClose) onClose();
    });
    // The indeterminate ring turns while the count-down runs.
    ring_ = new PageLoadingIndicator(theme::color(theme::kOnSurface), this);
    // The ring is only decoration, and a click on it goes to the view beneath.
    ring_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The parameter was moved into linkUrl_ in the initialiser list, so only the member may be
    // read from here on.
    if (adLinkShown(linkUrl_)) {
        link_ = new AdLinkButton(this);
        connect(link_, &QAbstractButton::clicked, this, [this] { openAdLink(linkUrl_); });
    }
    if (!imageUrl.isEmpty()) {
        QPointer<PrerollAdView> self(this);
        NetworkImageLoader::shared().load(imageUrl).then(this, [self](const QPixmap& pm) {
            if (!self) return;
            // A failed load stores a null picture; paintEvent checks for that and shows the plain
            // shade.
            self->image_ = pm;
            self->update();
        });
    }
}

bool PrerollAdView::hasLinkButton() const { return link_ != nullptr; }

void PrerollAdView::setSecondsLeft(int seconds) {
    if (seconds == secondsLeft_) return;
    secondsLeft_ = seconds;
    // The pill is as wide as its text, which shrinks when the count goes from 10 to 9. The ring is
    // a widget of its own and has to be moved with it, as a repaint alone would leave it behind.
    placeRing();
    update();
}

QString PrerollAdView::countdownText() const {
    return QStringLiteral("شروع پخش تا ") + QString::number(secondsLeft_) + QStringLiteral(" ثانیه دیگر...");
}

QRectF PrerollAdView::pillRect() const {
    const int textWidth = QFontMetrics(uiFont(14, 500)).horizontalAdvance(countdownText());
    // The extra 72 px are the 16 and 44 that paintEvent keeps free beside the text, and 12 to
    // spare. In a view of 800 by 600 with a text of 180, the pill runs from 524 to 776 and from
    // 532 to 576, 24 px from both edges.
    return QRectF(width() - textWidth - 72 - 24, height() - 44 - 24, textWidth + 72, 44);
}

void PrerollAdView::placeRing() {
    const QRectF pill = pillRect();
    // A ring of 24 px, 12 px from the pill's right end and 10 px from its top and bottom, lies in
    // the part the text leaves free.
    ring_->setGeometry(QRectF(pill.right() - 36, pill.top() + 10, 24, 24).toRect());
}

void PrerollAdView::resizeEvent(QResizeEvent*) {
    // No layout manages these children, so each resize places them by hand: the close button at
    // the top left, the link at the bottom left, the ring with the pill at the bottom right.
    close_->move(20, 20);
    if (link_) link_->move(24, height() - link_->height() - 24);
    placeRing();
}

void PrerollAdView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), theme::color(theme::kShade));
    if (!image_.isNull()) {
        const QPixmap cover = image_.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p.drawPixmap(QPointF((width() - cover.width()) / 2.0, (height() - cover.height()) / 2.0), cover);
    }
    // The gradient starts at half the height; above that its first colour, transparent, goes on,
    // so the upper half of the picture stays as it is and the darkening reaches full strength at
    // the bottom edge.
    QLinearGradient shade(0, height() * 0.5, 0, height());
    shade.setColorAt(0, QColor(Qt::transparent));
    shade.setColorAt(1, theme::color(theme::kShade, 200));
    p.fillRect(rect(), shade);

    const QString text = countdownText();
    // Must stay the font pillRect measures with, or the text would no longer fit its pill.
    const QFont f = uiFont(14, 500);
    const QRectF pill = pillRect();
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::kShade, 170));
    p.drawRoundedRect(pill, 22, 22);
    p.setPen(theme::color(theme::kOnSurface));
    p.setFont(f);
    // The view itself is laid out left to right; the painter is switched so that the number and
    // the closing dots fall in their right places in the Persian sentence.
    p.setLayoutDirection(Qt::RightToLeft);
    p.drawText(pill.adjusted(16, 0, -44, 0), Qt::AlignCenter, text);
}

}  // namespace player
