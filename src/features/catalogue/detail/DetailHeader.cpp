/*
 * Builds the top of a title page: a shaded backdrop with the poster, an info panel and the trailer
 * and watchlist buttons over it. Clicks go to a DetailHeaderState, and its changed signal comes
 * back through refreshButtons(), the one place where the buttons take their look from it. build()
 * creates the child widgets for one device type and ends in relayout(), which sets heights and
 * margins. When relayout() finds that the device type has changed, it queues a new build(). The
 * state is either passed in or made and owned here.
 */
#include "features/catalogue/detail/DetailHeader.h"

#include "core/TextUtils.h"
#include "features/catalogue/detail/PosterShadow.h"
#include "features/catalogue/detail/RatingSheet.h"
#include "features/player/media/MpvLibrary.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/CentredFlowLayout.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/StyledButton.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"

#include <cmath>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace catalogue {

namespace {
// Used for the header's background, the backdrop's fill and the end of its shade, so the picture
// fades into the page without an edge.
const QColor kPage = theme::color(theme::kBackground);
constexpr double kMaxWidth = 1100;
// Shared by the poster and its shadow, whose corners have to match.
constexpr double kPosterRadius = 20;

using theme::whiteAt;

// The backdrop: a picture as wide as the page, scaled and shaded. It is composed once for its size
// and kept, so that a paint of the page copies it instead of scaling and shading it again.
class BackdropPicture : public RemotePicture {
public:
    using RemotePicture::RemotePicture;

protected:
    void paintEvent(QPaintEvent* event) override {
        // render() below calls this method again for the same widget. That inner call takes this
        // branch and draws the real picture into the pixmap.
        if (composing_) {
            RemotePicture::paintEvent(event);
            return;
        }
        const double ratio = devicePixelRatioF();
        // The copy is made again when the size, the pixel ratio or the presence of a picture
        // changes; a picture that arrives late thus replaces the empty backdrop. Other changes are
        // not noticed, so the shade is set before the first paint.
        if (composed_.isNull() || composedSize_ != size() || composedRatio_ != ratio ||
            composedWithPicture_ != hasPicture()) {
            // Sized in device pixels and rounded up: 801 wide at ratio 1.25 is 1001.25, so 1002,
            // which leaves no uncovered strip at the edge.
            QPixmap picture(QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))));
            picture.setDevicePixelRatio(ratio);
            // A new pixmap has undefined content, so it is cleared before anything is drawn on it.
            picture.fill(Qt::transparent);
            composing_ = true;
            // The empty flags leave out the widget's background and children; just its own
            // painting is wanted.
            render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
            // Has to drop again, or later paints would go past the stored copy.
            composing_ = false;
            composed_ = picture;
            composedSize_ = size();
            composedRatio_ = ratio;
            composedWithPicture_ = hasPicture();
        }
        QPainter p(this);
        p.drawPixmap(0, 0, composed_);
    }

private:
    bool composing_ = false;
    QPixmap composed_;
    QSize composedSize_;
    double composedRatio_ = 0;
    bool composedWithPicture_ = false;
};

// The backdrop picture with its shade: dark at the top, the page colour from 94 % down.
RemotePicture* backdropPicture(const QString& address, QWidget* parent) {
    auto* picture = new BackdropPicture(parent);
    picture->setAddress(address);
    picture->setFillColour(kPage);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The stops are shares of the height: on a backdrop 900 high, the solid page colour starts at
    // 846.
    QLinearGradient shade(0, 0, 0, 1);
    shade.setColorAt(0, theme::color(theme::kShade, 77));
    QColor mid = kPage;
    mid.setAlphaF(0.7);
    shade.setColorAt(0.7, mid);
    shade.setColorAt(0.94, kPage);
    shade.setColorAt(1, kPage);
    picture->setShade(shade);
    return picture;
}

// The translucent panel of the titles, summary, genres and ratings.
class GlassPanel : public QWidget {
public:
    explicit GlassPanel(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(whiteAt(0.1), 1));
        p.setBrush(theme::color(theme::kSurfaceFrosted, 165));
        // A pen 1 wide straddles its path, so the half-pixel inset keeps the whole line inside the
        // widget. Without it the outer half would be cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    }
};

// A pill: filled, optionally bordered, holding a row.
class Pill : public QWidget {
public:
    Pill(QColor fill, QColor border, double radius, QWidget* parent = nullptr)
        : QWidget(parent), fill_(fill), border_(border), radius_(radius) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A fully transparent border means no outline at all; the top-250 badge uses this.
        p.setPen(border_.alpha() ? QPen(border_, 1) : Qt::NoPen);
        p.setBrush(fill_);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    }

private:
    QColor fill_, border_;
    double radius_;
};

QWidget* ratingBadge(const QString& asset, const QString& rating, QWidget* parent) {
    auto* badge = new QWidget(parent);
    auto* col = new QVBoxLayout(badge);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The rater's logo, whole inside its box.
    auto* logo = new RemotePicture(badge);
    logo->setFixedSize(40, 40);
    logo->setFit(RemotePicture::Fit::whole);
    logo->setCornerRadius(8);
    logo->setFillColour(Qt::transparent);
    logo->setAddress(asset);
    col->addWidget(logo, 0, Qt::AlignHCenter);
    auto* label = plainLabel(ratingBadgeLabel(rating), 11, 700, theme::color(theme::kOnSurface), badge);
    // ratingBadgeTexts() finds the label by this name, so the two have to change together.
    label->setObjectName(QStringLiteral("rating-label"));
    // Keeps "7.5/10" in that order on a right-to-left page.
    label->setLayoutDirection(Qt::LeftToRight);
    col->addWidget(label, 0, Qt::AlignHCenter);
    return badge;
}

QWidget* genreChip(const QString& name, QWidget* parent) {
    QColor border = theme::accent();
    border.setAlphaF(0.5);
    auto* chip = new Pill(theme::color(theme::kShade, 128), border, 14, parent);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(12, 5, 12, 5);
    auto* label = plainLabel(name, 12, 500, theme::accent(), chip);
    // genreChipTexts() looks the label up by this name.
    label->setObjectName(QStringLiteral("genre"));
    row->addWidget(label);
    return chip;
}

// The rate button: a bordered box with a star and "امتیاز بده", lighter under the pointer.
ButtonStyle rateTitleStyle() {
    ButtonStyle s;
    s.fill = theme::color(theme::kOnSurface, 10);
    s.hoverFill = theme::color(theme::kOnSurface, 25);
    s.border = whiteAt(0.3);
    s.radius = 10;
    s.padding = 14;
    s.fontWeight = 500;
    s.content = ButtonStyle::Content::leading;
    s.icon = QStringLiteral("assets/icons/star.svg");
    return s;
}
}  // namespace

double backdropHeightFor(DeviceType type, double windowWidth, double devicePixelRatio) {
    // Mobile has a fixed 550. Elsewhere it is 85 % of the width, kept within 550 to 900: a width
    // of 800 gives 680, 500 gives 425 and so 550, and 1200 gives 1020 and so 900.
    const double h = type == DeviceType::mobile ? 550.0 : std::clamp(windowWidth * 0.85, 550.0, 900.0);
    // A ratio of 0 or less counts as 1, which also avoids dividing by zero below.
    const double dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Snaps to whole device pixels, so the result may be a fraction: width 710 gives 603.5, which
    // at ratio 1.5 is 905.25, rounded to 905 and returned as 603.33. relayout() rounds that up
    // where it needs an integer.
    return std::round(h * dpr) / dpr;
}

// The rank is written with Latin digits and the total with Persian ones: rank 7 reads "7 / ۲۵۰".
QString top250BadgeText(qint64 rank) { return QString::number(rank) + QStringLiteral(" / ۲۵۰"); }

QString ratingBadgeLabel(const QString& rating) {
    // The rating is not checked to be a number; "7.5" simply becomes "7.5/10".
    return rating.isEmpty() ? QStringLiteral("N/A") : rating + QStringLiteral("/10");
}

// --- TrailerButton

TrailerButton::TrailerButton(bool compact, QWidget* parent)
    : QAbstractButton(parent), compact_(compact),
      spinner_(new PageLoadingIndicator(theme::color(theme::kOnSurface), this)) {
    // The same two heights as the square WatchlistButton, so both line up in one row.
    setFixedHeight(compact ? 56 : 52);
    setCursor(Qt::PointingHandCursor);
    spinner_->hide();
    // The spinner lies over the button and would otherwise take its pointer events.
    spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString TrailerButton::label() const {
    return state_ == TrailerState::unavailable ? QStringLiteral("فاقد تریلر") : QStringLiteral("پخش تریلر");
}

QSize TrailerButton::sizeHint() const { return {160, height()}; }

void TrailerButton::setState(TrailerState state, bool busy) {
    state_ = state;
    busy_ = busy;
    // A locked trailer stays clickable, so the click still reaches the state's playTrailer(). Only
    // a missing trailer or a busy button refuses clicks.
    setEnabled(state != TrailerState::unavailable && !busy);
    switch (state) {
    case TrailerState::unavailable: setToolTip(QStringLiteral("برای این عنوان تریلری ثبت نشده است.")); break;
    case TrailerState::playable: setToolTip(QString()); break;
    case TrailerState::locked:
        setToolTip(QStringLiteral("برای تماشای تریلر باید وارد شوید و اشتراک ویژه داشته باشید."));
        break;
    }
    spinner_->setVisible(busy);
    // Going from playable to locked leaves the button enabled, so the new colour and icon need
    // this explicit repaint.
    update();
}

void TrailerButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(state_ == TrailerState::playable ? theme::accent() : theme::color(theme::kSurfaceHigh));
    p.drawRoundedRect(QRectF(rect()), 12, 12);

    const int icon = compact_ ? 22 : 24;
    const double fontPx = compact_ ? 15 : 16;
    const QColor ink = state_ == TrailerState::unavailable ? whiteAt(0.38) : theme::color(theme::kOnSurface);
    QFont font = uiFont(fontPx, 700);
    const QString text = label();
    const double gap = 8;
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    // Keeps 12 free at each side: a compact button 160 wide leaves 160 - 24 - 22 - 8 = 106 for the
    // text. The floor of 10 keeps the width positive on a very narrow button.
    const double room = std::max(10.0, width() - 24.0 - icon - gap);
    // Shrinks the font by the ratio of room to need: text 120 wide in a room of 106 goes from 15
    // to 13.25. The size never falls below 1, since a font needs a positive one.
    if (natural > room) font = uiFont(std::max(1.0, fontPx * room / natural), 700);
    const double textW = std::min(natural, room);
    const double total = icon + gap + textW;
    // Icon first in reading order (at the right in a right-to-left view).
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double start = (width() - total) / 2.0;
    // With width 160, icon 22 and text 80, the group is 110 wide and starts at 25. Right to left,
    // the text is at 25 and the icon at 113; left to right, the icon is at 25 and the text at 55.
    const QRectF iconRect(rtl ? start + textW + gap : start, (height() - icon) / 2.0, icon, icon);
    // drawText clips to its rectangle, so one spare pixel guards the last letter against rounding.
    const QRectF textRect(rtl ? start : start + icon + gap, 0, textW + 1, height());
    if (busy_) {
        // The spinner takes the icon's place, which is known only here, after the text has been
        // measured. Setting an unchanged geometry again has no effect, so this does not cause
        // endless repaints.
        spinner_->setGeometry(iconRect.toRect());
    } else {
        const QString asset = state_ == TrailerState::locked ? QStringLiteral("assets/icons/lock.svg")
                                                             : QStringLiteral("assets/icons/play.svg");
        drawTintedSvg(p, iconRect, asset, ink);
    }
    p.setFont(font);
    p.setPen(ink);
    p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text);
}

// --- WatchlistButton

namespace {
ButtonStyle watchlistStyle(bool inWatchlist) {
    ButtonStyle s;
    // Radius, icon size and busy colour are common to both marks, so a toggle changes colours and
    // icon but not the layout.
    s.radius = 12;
    s.iconSize = 26;
    s.busyColour = theme::accent();
    if (inWatchlist) {
        s.fill = theme::accent();
        s.fill.setAlphaF(0.15);
        s.border = theme::accent();
        s.foreground = theme::accent();
        s.icon = QStringLiteral("assets/icons/bookmark_bold.svg");
    } else {
        s.fill = theme::color(theme::kSurfaceRaised);
        s.border = whiteAt(0.24);
        s.icon = QStringLiteral("assets/icons/bookmark.svg");
    }
    return s;
}
}  // namespace

WatchlistButton::WatchlistButton(bool compact, QWidget* parent)
    : StyledButton(QString(), watchlistStyle(false), parent) {
    const int side = compact ? 56 : 52;
    setFixedSize(side, side);
    // Starts busy, because the mark is unknown until the first setMark().
    setBusy(true);
}

void WatchlistButton::setMark(bool inWatchlist, bool checking) {
    // Keeps the mark as given, even while the check hides it from view.
    inWatchlist_ = inWatchlist;
    checking_ = checking;
    // While checking, the box keeps the look of a title not in the watchlist.
    setButtonStyle(watchlistStyle(inWatchlist && !checking));
    setBusy(checking);
}

// --- DetailHeader

DetailHeader::DetailHeader(ContentRef content, const TitlePageServices& services, QWidget* parent)
    : DetailHeader(std::move(content), nullptr, services, parent) {}

// The empty services matter only when the state is null, as they are used just to make a new one.
DetailHeader::DetailHeader(ContentRef content, DetailHeaderState* state, QWidget* parent)
    : DetailHeader(std::move(content), state, TitlePageServices{}, parent) {}

DetailHeader::DetailHeader(ContentRef content, DetailHeaderState* state, const TitlePageServices& services,
                           QWidget* parent)
    : QWidget(parent), content_(std::move(content)), state_(state) {
    setObjectName(QStringLiteral("detail-header"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kPage);
    setPalette(pal);
    // The header's play and trailer buttons are a click away: the engine's library is opened meanwhile,
    // once the page's own start is over.
    player::preloadMpvLibraryAfterPageStart(this);
    // Has to be read before the next line fills state_. A state made here is a child of the header
    // and dies with it; one passed in is not taken over.
    const bool own = state_ == nullptr;
    if (own) state_ = new DetailHeaderState(content_, services.account, services.watchlist, this);

    QPointer<DetailHeader> self(this);
    // The signals are connected before the watchlist check at the end, so its outcome reaches the
    // buttons.
    connect(state_, &DetailHeaderState::changed, this, [this] { refreshButtons(); });
    connect(state_, &DetailHeaderState::message, this, [this](const QString& text, int ms) {
        showSnack(this, text, SnackOptions{{}, {}, false, ms});
    });
    connect(state_, &DetailHeaderState::playerRequested, this, [](const nlohmann::json& arguments) {
        PageArgs args;
        args.data = arguments;
        // A null page, when none could be created for the route, pushes nothing.
        if (QWidget* player = createPage(routes::player, args))
            appNavigation().pushPage(player, NavigationService::PushOptions{true, std::nullopt});
    });

    build();
    ResponsiveScope::listen(this, [this] {
        // Size changes within one device type need no new widgets; resizeEvent() handles those
        // through relayout().
        if (deviceTypeOf(this) != builtFor_) build();
    });
    // Only a state made here is asked to check; one passed in is used as it stands.
    if (own) state_->checkInWatchlist();
}

QWidget* DetailHeader::backdrop() const { return backdropBox_; }
QWidget* DetailHeader::poster() const { return poster_; }

// The old children are deleted at once, not later, so this must not run inside an event or signal
// handler of one of them.
void DetailHeader::build() {
    // Built anew only when the device type changes.
    delete backdropBox_;
    // Takes the poster, info panel and buttons with it. Their member pointers are stale until they
    // are set again below, so nothing may read them in between.
    delete content_box_;
    // A widget accepts no second layout while it has one. This also frees the old strut, which
    // belongs to the grid.
    delete layout();
    // Both lists point at widgets that have just been deleted.
    badges_.clear();
    chips_.clear();
    // buildInfoPanel() sets this only for a ranked title, so an old pointer would otherwise
    // remain.
    top250_ = nullptr;
    builtFor_ = deviceTypeOf(this);
    const bool mobile = builtFor_ == DeviceType::mobile;

    backdropBox_ = backdropPicture(content_.backdropUrl(), this);
    backdropBox_->lower();

    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    // The strut has no width and shares its grid cell with the content, so the header is as high
    // as the taller of the two: a backdrop of 550 with content of 700 gives 700.
    strut_ = new QSpacerItem(0, int(backdropHeight_), QSizePolicy::Minimum, QSizePolicy::Fixed);
    grid_->addItem(strut_, 0, 0);

    content_box_ = new QWidget(this);
    contentColumn_ = new QVBoxLayout(content_box_);
    contentColumn_->setSpacing(0);
    grid_->addWidget(content_box_, 0, 0, Qt::AlignTop);

    poster_ = new RemotePicture(content_box_);
    poster_->setAddress(content_.posterUrl());
    poster_->setCornerRadius(kPosterRadius);

    if (mobile) {
        poster_->setFixedSize(190, 280);
        contentColumn_->addWidget(poster_, 0, Qt::AlignHCenter);
        contentColumn_->addSpacing(20);
        auto* info = buildInfoPanel();
        auto* infoWrap = new QHBoxLayout;
        infoWrap->setContentsMargins(20, 0, 20, 0);
        infoWrap->addWidget(info);
        contentColumn_->addLayout(infoWrap);
        contentColumn_->addSpacing(20);
        contentColumn_->addWidget(buildButtonRow(false));
    } else {
        auto* centred = new QHBoxLayout;
        centred->setContentsMargins(0, 0, 0, 0);
        auto* inner = new QWidget(content_box_);
        auto* row = new QHBoxLayout(inner);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(24);
        auto* side = new QWidget(inner);
        // As wide as the poster, so the buttons below line up with its edges.
        side->setFixedWidth(240);
        auto* sideCol = new QVBoxLayout(side);
        sideCol->setContentsMargins(0, 0, 0, 0);
        sideCol->setSpacing(20);
        poster_->setParent(side);
        poster_->setFixedSize(240, 360);
        sideCol->addWidget(poster_);
        // In these 240, the watchlist square takes 56 and the gap 10, which leaves 174 for the
        // trailer button.
        sideCol->addWidget(buildButtonRow(true));
        sideCol->addStretch(1);
        row->addWidget(side, 0, Qt::AlignTop);
        // The panel gets all the width the side column leaves: 1100 - 240 - 24 = 836 at the
        // widest.
        row->addWidget(buildInfoPanel(), 1, Qt::AlignTop);
        centred->addWidget(inner);
        contentColumn_->addLayout(centred);
    }
    contentColumn_->addSpacing(20);
    // In the poster's own parent, under it.
    addPosterShadow(poster_, kPosterRadius);
    // Children made while the header is already on screen start hidden. This matters when it is
    // built again for another device type.
    backdropBox_->show();
    content_box_->show();
    // The new buttons know nothing of the state yet, and no changed signal need follow.
    refreshButtons();
    // The new column still has default margins, which relayout() sees as different and replaces.
    relayout();
}

QWidget* DetailHeader::buildInfoPanel() {
    auto* panel = new GlassPanel(content_box_);
    info_ = panel;
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(24, 22, 24, 22);
    col->setSpacing(12);

    auto* english = new FitTextLine(content_.englishTitle(), 26, 700, theme::color(theme::kOnSurface), panel);
    english->setObjectName(QStringLiteral("english-title"));
    col->addWidget(english);
    const QString persian = content_.persianTitle().trimmed();
    // A title of white space alone counts as missing and gets no line.
    if (!persian.isEmpty()) {
        auto* fa = new FitTextLine(content_.persianTitle(), 16, 400, whiteAt(0.7), panel);
        fa->setObjectName(QStringLiteral("persian-title"));
        col->addWidget(fa);
    }
    // A rank of 0 or less means unranked: no badge is made and top250_ stays null.
    if (content_.top250Rank() > 0) {
        auto* pill = new Pill(theme::accent(), Qt::transparent, 14, panel);
        top250_ = pill;
        pill->setObjectName(QStringLiteral("top250-badge"));
        // Keeps the icon at the left and the rank before the slash on a right-to-left page.
        pill->setLayoutDirection(Qt::LeftToRight);
        auto* row = new QHBoxLayout(pill);
        row->setContentsMargins(10, 4, 12, 4);
        row->setSpacing(6);
        row->addWidget(
            new TintedIcon(QStringLiteral("assets/icons/premium.svg"), 18, theme::color(theme::kPremium), pill));
        auto* text = plainLabel(top250BadgeText(content_.top250Rank()), 13, 700, theme::color(theme::kOnSurface), pill);
        text->setObjectName(QStringLiteral("top250-text"));
        row->addWidget(text);
        col->addWidget(pill, 0, Qt::AlignHCenter);
    }
    auto* summary = new ParagraphText(content_.summaryText(), 13, whiteAt(0.7), 1.6, Qt::AlignJustify, panel);
    summary->setObjectName(QStringLiteral("summary"));
    col->addWidget(summary);

    const QStringList genres = content_.titleGenres();
    if (!genres.isEmpty()) {
        // Made only when there are genres, as an empty holder would still cost the column one more
        // gap of 12.
        auto* holder = new QWidget(panel);
        auto* flow = new CentredFlowLayout(holder, 8, 8);
        for (const QString& g : genres) {
            QWidget* chip = genreChip(g, holder);
            chips_.append(chip);
            flow->addWidget(chip);
        }
        col->addWidget(holder);
    }

    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    auto* rate = new StyledButton(QStringLiteral("امتیاز بده"), rateTitleStyle(), panel);
    rate->setFixedHeight(40);
    rate_ = rate;
    // The sheet opens without a session check; a missing session shows up only when a score is
    // sent.
    connect(rate, &QAbstractButton::clicked, this, [this] { showHeaderRatingSheet(); });
    line->addWidget(rate, 0, Qt::AlignVCenter);
    // Lets badges wider than the remaining space scroll sideways instead of widening the panel.
    auto* strip = new QScrollArea(panel);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Stretches the badge box to the strip's width, without which the stretch item inside would
    // have no space to fill.
    strip->setWidgetResizable(true);
    // The scroll area, its viewport and the badge box are all made transparent, or they would
    // cover the glass panel.
    strip->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget {background:transparent;}"));
    strip->viewport()->setAutoFillBackground(false);
    // Needs no parent, since setWidget() below takes ownership.
    auto* badgesBox = new QWidget;
    badgesBox->setAutoFillBackground(false);
    auto* badges = new QHBoxLayout(badgesBox);
    badges->setContentsMargins(0, 0, 0, 0);
    badges->setSpacing(15);
    // The badges stand at the strip's left end.
    badges->addStretch(1);
    auto add = [&](const QString& asset, const QString& rating) {
        QWidget* b = ratingBadge(asset, rating, badgesBox);
        badges_.append(b);
        badges->addWidget(b);
    };
    add(QStringLiteral("assets/icons/votekavoro.png"), content_.appRating());
    // Only the exact type "anime" gets this badge, between the other two. An empty rating does not
    // remove a badge; it shows "N/A".
    if (content_.contentType() == QLatin1String("anime"))
        add(QStringLiteral("assets/icons/votemal.png"), content_.malRating());
    add(QStringLiteral("assets/icons/voteimdb.png"), content_.imdbRating());
    // QScrollArea wants the widget's layout in place before this call.
    strip->setWidget(badgesBox);
    // Measured after the badges are in. With the vertical bar off, a lower strip would cut them.
    strip->setFixedHeight(badgesBox->sizeHint().height());
    line->addWidget(strip, 1);
    col->addLayout(line);
    return panel;
}

QWidget* DetailHeader::buildButtonRow(bool compact) {
    auto* rowBox = new QWidget(content_box_);
    auto* row = new QHBoxLayout(rowBox);
    row->setContentsMargins(compact ? 0 : 20, 0, compact ? 0 : 20, 0);
    row->setSpacing(compact ? 10 : 15);
    trailer_ = new TrailerButton(compact, rowBox);
    watchlist_ = new WatchlistButton(compact, rowBox);
    // The click only informs the state; the button changes its look when the state emits changed.
    connect(trailer_, &QAbstractButton::clicked, this, [this] { state_->playTrailer(); });
    connect(watchlist_, &QAbstractButton::clicked, this, [this] { state_->toggleWatchlistFromHeader(); });
    // The trailer button takes the spare width, as the watchlist button has a fixed size.
    row->addWidget(trailer_, 1);
    row->addWidget(watchlist_);
    return rowBox;
}

void DetailHeader::refreshButtons() {
    if (trailer_) trailer_->setState(state_->trailer(), state_->trailerBusy());
    if (watchlist_) watchlist_->setMark(state_->inWatchlist(), state_->watchlistChecking());
}

QStringList DetailHeader::ratingBadgeTexts() const {
    QStringList out;
    for (QWidget* b : badges_)
        if (auto* l = b->findChild<QLabel*>(QStringLiteral("rating-label"))) out.append(l->text());
    return out;
}

QStringList DetailHeader::genreChipTexts() const {
    QStringList out;
    for (QWidget* c : chips_)
        if (auto* l = c->findChild<QLabel*>(QStringLiteral("genre"))) out.append(l->text());
    return out;
}

void DetailHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

// Runs on each resize and after each build; with nothing changed, it only places the backdrop
// again.
void DetailHeader::relayout() {
    // Built before it was placed under the page's scope: build again for the real device type.
    if (deviceTypeOf(this) != builtFor_ && !rebuildQueued_) {
        // One queued rebuild is enough, however many resizes arrive before it runs.
        rebuildQueued_ = true;
        QPointer<DetailHeader> self(this);
        // The zero timer lets the current event finish first. Building here directly would delete
        // children during a resize, and would nest when build() itself made this call.
        QTimer::singleShot(0, this, [self] {
            if (!self) return;
            self->rebuildQueued_ = false;
            // Checked again, because the scope listener may have rebuilt the header in the
            // meantime.
            if (deviceTypeOf(self) != self->builtFor_) self->build();
        });
    }
    const double dpr = window() ? window()->devicePixelRatioF() : devicePixelRatioF();
    const double height = backdropHeightFor(builtFor_, screenWidthOf(this), dpr);
    const bool mobile = builtFor_ == DeviceType::mobile;
    // On larger screens the content starts at 28 % of the backdrop: 252 down for a height of 900.
    const int top = mobile ? 100 : int(std::round(height * 0.28));
    // Tablet and desktop: centred, at most 1100 wide, never closer to the edges than the page padding.
    const int side = mobile ? 0 : int(std::max(horizontalPaddingFor(this), (width() - kMaxWidth) / 2.0));
    // A header 1400 wide gets sides of (1400 - 1100) / 2 = 150, unless the page padding is larger;
    // at 1000 that sum is -50, so the padding decides.
    const QMargins margins(side, top, side, 0);
    // Setting margins triggers a new layout pass and perhaps another resize. Skipping equal values
    // lets that settle.
    if (height != backdropHeight_ || contentColumn_->contentsMargins() != margins) {
        backdropHeight_ = height;
        strut_->changeSize(0, int(std::ceil(height)), QSizePolicy::Minimum, QSizePolicy::Fixed);
        contentColumn_->setContentsMargins(margins);
        // A layout does not notice changeSize() on its spacer until it is invalidated.
        grid_->invalidate();
    }
    // Outside the condition, since the width can change while the height stays. The backdrop is in
    // no layout, so nothing else places it.
    if (backdropBox_) backdropBox_->setGeometry(0, 0, width(), int(std::ceil(backdropHeight_)));
}

void DetailHeader::showHeaderRatingSheet() {
    // The sheet and its request can outlast the header, so the callbacks hold guarded pointers and
    // test them before use.
    QPointer<DetailHeader> self(this);
    QPointer<DetailHeaderState> state(state_);
    showRatingSheet([self, state](RatingSheet* sheet, int score) {
        QPointer<RatingSheet> openSheet(sheet);
        if (!state) return;
        state->rateTitleFromHeader(score).then(state, [self, openSheet](HeaderRateOutcome outcome) {
            // A missing session closes the sheet just like a saved rating, as another try from it
            // would not help. Other outcomes leave it open.
            if (outcome == HeaderRateOutcome::needsLogin || outcome == HeaderRateOutcome::rated) {
                if (openSheet) openSheet->closeSheet();
                if (self)
                    showSnack(self,
                              outcome == HeaderRateOutcome::rated ? headertexts::kRated : headertexts::kRateNeedsLogin);
            }
            // Ends the submitting state, so a sheet left open after a failure can send again.
            if (self && openSheet) openSheet->setSubmitting(false);
        });
    });
}

}  // namespace catalogue
