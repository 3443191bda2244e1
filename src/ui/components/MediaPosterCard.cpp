/*
 * Draws a poster card once into a pixmap, its face, and answers later paints by copying that
 * pixmap. A paint asks for the face under a key of all it was drawn from; a different key draws it
 * anew from the props, the picture and the cached text layout. Each drawn face is reported to one
 * shared budget, which keeps the cards in paint order and makes the oldest give up their faces
 * when the total is too high. The picture is loaded on first show, and its arrival changes the
 * key.
 */
#include "ui/components/MediaPosterCard.h"

#include "core/MediaCard.h"
#include "ui/components/NetworkImageLoader.h"
#include "ui/components/PosterFaceTimings.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <list>
#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextLayout>
#include <QTimer>
#include <unordered_map>
#include <vector>

namespace {
constexpr double kPosterRadius = 18;
constexpr double kTitleGap = 8;
constexpr double kShadeHeight = 100;
constexpr double kInfoInset = 8;
constexpr double kChipHeight = 22;
constexpr double kBarHeight = 24;
constexpr double kRowGap = 6;
constexpr double kBadgeCircle = 24;
constexpr double kBadgeIcon = 13;
constexpr QRgb kPlaceholder = theme::kSurfaceRaised;
constexpr QRgb kBottomTextBox = theme::withAlpha(theme::kSurfaceContainer, 0xE6);

const QString kPlayIcon = QStringLiteral("assets/icons/play.svg");
const QString kSubIcon = QStringLiteral("assets/icons/closed-caption.svg");
const QString kDubIcon = QStringLiteral("assets/icons/microphone.svg");

// The title laid out left to right in at most `maxLines` lines of `width`; the last one elided.
QStringList layoutLines(const QString& text, const QFont& font, double width, int maxLines) {
    QStringList out;
    if (text.isEmpty() || width <= 0) return out;
    QTextLayout layout(text, font);
    QTextOption opt;
    opt.setTextDirection(Qt::LeftToRight);
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    QList<QPair<int, int>> spans;
    // All of the text is broken into lines, even past maxLines, because the count of spans tells
    // whether the last shown line must be elided.
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        spans.push_back({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    const QFontMetricsF fm(font);
    for (int i = 0; i < spans.size() && i < maxLines; ++i) {
        if (i == maxLines - 1 && spans.size() > maxLines) {
            out.push_back(fm.elidedText(text.mid(spans[i].first).simplified(), Qt::ElideRight, width));
        } else {
            out.push_back(text.mid(spans[i].first, spans[i].second).trimmed());
        }
    }
    return out;
}

// The rating in bold white, shrunk until it fits the box.
QFont fittedFont(const QString& text, double px, const QSizeF& box) {
    QFont f = uiFont(px, 700);
    // Steps of half a pixel; if nothing fits, the last size tried stays, so 9.5 ends at 5.5.
    for (double size = px; size > 5; size -= 0.5) {
        f = uiFont(size, 700);
        const QFontMetricsF fm(f);
        if (fm.horizontalAdvance(text) <= box.width() && fm.height() <= box.height()) break;
    }
    return f;
}
}  // namespace

// The faces of all cards, least recently painted first; drops the oldest ones
// while the total is over the budget, and once no card was painted for a
// while (the views rest), the faces of the cards far from their views. Main
// thread only, like the cards.
class PosterFaceBudget {
public:
    static PosterFaceBudget& instance() {
        static auto* budget = new PosterFaceBudget;  // outlives every card, even ones freed at exit
        return *budget;
    }
    void touch(MediaPosterCard* card) {
        auto it = index_.find(card);
        // Splicing moves the node without invalidating the iterator kept in index_. A card with no
        // entry is left alone.
        if (it != index_.end()) order_.splice(order_.end(), order_, it->second);
        painted();
    }
    void add(MediaPosterCard* card, qint64 bytes) {
        // A card that draws its face again is taken out first, so its old bytes are not counted
        // twice.
        remove(card);
        order_.push_back(card);
        index_[card] = std::prev(order_.end());
        bytes_[card] = bytes;
        used_ += bytes;
        // The card is now last in the order, so the others give up their faces before it is
        // reached.
        trim(card);
        painted();
    }
    void remove(MediaPosterCard* card) {
        auto it = index_.find(card);
        if (it == index_.end()) return;
        order_.erase(it->second);
        index_.erase(it);
        used_ -= bytes_[card];
        bytes_.erase(card);
    }
    void setBudget(qint64 bytes) {
        budget_ = std::max<qint64>(0, bytes);
        // No card is spared here: a budget of 0 drops every face, and each card draws its own
        // again at its next paint.
        trim(nullptr);
    }
    qint64 budget() const { return budget_; }
    qint64 used() const { return used_; }

private:
    // A paint starts the rest anew; the timer, started once, waits out what is left of it.
    void painted() {
        sincePaint_.start();
        if (!sweep_) {
            sweep_ = new QTimer;  // lives as long as the budget
            sweep_->setSingleShot(true);
            QObject::connect(sweep_, &QTimer::timeout, [this] { sweepIfRested(); });
        }
        if (!sweep_->isActive()) sweep_->start(posterFaceTimings().sweepAfterRestMs);
    }
    void sweepIfRested() {
        const qint64 rest = posterFaceTimings().sweepAfterRestMs;
        // Paints only restart the clock, not the timer, so the timer can fire too early. With a
        // rest of 1000 ms and the last paint 300 ms ago, it waits another 700.
        if (sincePaint_.elapsed() < rest) {
            sweep_->start(int(rest - sincePaint_.elapsed()));
            return;
        }
        // Gathered first, because dropFace erases the card from order_ and would break a loop
        // running over it.
        std::vector<MediaPosterCard*> far;
        for (MediaPosterCard* card : order_)
            if (card->farFromItsView()) far.push_back(card);
        for (MediaPosterCard* card : far) card->dropFace();
    }

    // The card just drawn keeps its face even when it alone is over the budget.
    void trim(MediaPosterCard* keep) {
        while (used_ > budget_ && !order_.empty()) {
            MediaPosterCard* oldest = order_.front();
            if (oldest == keep) break;
            // dropFace calls back into remove, which takes the card off the front and lowers
            // used_; that is what moves this loop on.
            oldest->dropFace();
        }
    }

    // order_, index_ and bytes_ hold the same cards; add and remove must change all three
    // together.
    std::list<MediaPosterCard*> order_;
    std::unordered_map<MediaPosterCard*, std::list<MediaPosterCard*>::iterator> index_;
    // The size as given to add, so that remove subtracts exactly what was added.
    std::unordered_map<MediaPosterCard*, qint64> bytes_;
    qint64 used_ = 0;
    qint64 budget_ = MediaPosterCard::kDefaultFaceBudgetBytes;
    QTimer* sweep_ = nullptr;
    QElapsedTimer sincePaint_;
};

void MediaPosterCard::setFaceBudgetBytes(qint64 bytes) { PosterFaceBudget::instance().setBudget(bytes); }
qint64 MediaPosterCard::faceBudgetBytes() { return PosterFaceBudget::instance().budget(); }
qint64 MediaPosterCard::faceBytesUsed() { return PosterFaceBudget::instance().used(); }

MediaPosterCardProps MediaPosterCardProps::fromCard(const MediaCard& card, std::function<void()> onTap,
                                                    std::optional<double> width) {
    MediaPosterCardProps p;
    p.title = card.title;
    p.imageUrl = card.image;
    p.rating = card.rating;
    p.genres = card.genres;
    p.isAnime = card.isAnime;
    p.bottomText = card.bottomText;
    p.hasDub = card.hasDub;
    p.hasSub = card.hasSub;
    p.onTap = std::move(onTap);
    p.width = width;
    return p;
}

PosterCardMetrics PosterCardMetrics::forDevice(DeviceType type) {
    switch (type) {
    // In the struct's order: title font, title area height, rating font, bottom text font, genre
    // font, all in pixels.
    case DeviceType::mobile: return {11, 32, 9.5, 8.5, 9};
    case DeviceType::tablet: return {14, 36, 10.5, 9.5, 10};
    case DeviceType::desktop: return {15.5, 40, 11, 10, 10.5};
    }
    return {15.5, 40, 11, 10, 10.5};
}

MediaPosterCard::MediaPosterCard(MediaPosterCardProps props, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setCursor(Qt::PointingHandCursor);
    // Reachable with Tab like every control a mouse can use (a click opens it without
    // taking the focus from a field); KeyboardFocus opens it with Enter.
    setFocusPolicy(Qt::TabFocus);
    // The listener holds a guarded pointer, so a call after the card is gone does nothing. A
    // repaint is enough for a new device type, since the face's key and the text cache both
    // compare it.
    QPointer<MediaPosterCard> self(this);
    ResponsiveScope::listen(this, [self] {
        if (self) self->update();
    });
    setProps(std::move(props));
}

// The budget holds plain pointers, and a later trim or sweep would call dropFace on a dead card.
MediaPosterCard::~MediaPosterCard() { PosterFaceBudget::instance().remove(this); }

void MediaPosterCard::setProps(MediaPosterCardProps props) {
    // Compared before props_ is overwritten. Revision 0 means the first call, which must set up
    // the picture even when both addresses are empty.
    const bool newPicture = props.imageUrl != props_.imageUrl || propsRevision_ == 0;
    props_ = std::move(props);
    // The revision is part of the face's key, so any new props make the old face stale without
    // comparing them field by field.
    ++propsRevision_;
    // No widget is -1 wide, so the next textCache call lays the texts out again.
    text_.width = -1;
    if (props_.width) {
        setFixedWidth(qRound(*props_.width));
    } else {
        // Undoes the fixed width that earlier props may have set.
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    }
    setSizePolicy(props_.width ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Preferred);
    if (newPicture) {
        pictures_.drop();  // a picture still under way is the previous title's
        pixmap_ = NetworkImageLoader::shared().cached(props_.imageUrl);
        // A picture from the cache or an empty address counts as requested, so no load is started
        // for it.
        requested_ = !pixmap_.isNull() || props_.imageUrl.isEmpty();
        // A hidden card waits for showEvent, so cards that are never shown load nothing.
        if (isVisible()) requestPicture();
    }
    updateGeometry();
    update();
}

void MediaPosterCard::requestPicture() {
    if (requested_) return;
    // Set before the load starts, because show, paint and setProps can all come here for the same
    // picture.
    requested_ = true;
    pictures_.run(
        this, NetworkImageLoader::shared().load(props_.imageUrl),
        [this](const QPixmap& pm) {
            // The new pixmap has another cacheKey, so the repaint finds the face stale and draws
            // it with the picture.
            pixmap_ = pm;
            update();
        },
        [] {});
}

void MediaPosterCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    requestPicture();
}

DeviceType MediaPosterCard::deviceType() const { return deviceTypeOf(this); }

QSize MediaPosterCard::sizeHint() const {
    const int w = props_.width ? qRound(*props_.width) : 184;
    // The default 184 px width gives 184 * 1.61875 = 297.85, rounded to 298.
    return {w, heightForWidth(w)};
}

int MediaPosterCard::heightForWidth(int w) const { return qRound(w * kHeightRatio); }

QRectF MediaPosterCard::titleRect() const {
    const auto m = PosterCardMetrics::forDevice(deviceType());
    return QRectF(0, height() - m.titleAreaHeight, width(), m.titleAreaHeight);
}

QRectF MediaPosterCard::posterRect() const {
    const auto m = PosterCardMetrics::forDevice(deviceType());
    // A desktop card of 184 x 298 has 298 - 40 - 8 = 250 px of poster. A card too short for its
    // title gets height 0, and paintCard then draws the title alone.
    return QRectF(0, 0, width(), std::max(0.0, height() - m.titleAreaHeight - kTitleGap));
}

QColor MediaPosterCard::ratingColor() const { return QColor::fromRgba(props_.isAnime ? kRatingBlue : kRatingGold); }

QStringList MediaPosterCard::shownGenres() const { return props_.genres.mid(0, 2); }

QStringList MediaPosterCard::badgeIcons() const {
    QStringList icons{kPlayIcon};
    if (props_.hasSub) icons << kSubIcon;
    if (props_.hasDub) icons << kDubIcon;
    return icons;
}

QStringList MediaPosterCard::titleLines() const { return textCache().titleLines; }

const MediaPosterCard::TextCache& MediaPosterCard::textCache() const {
    const DeviceType type = deviceType();
    // Height is not compared, as none of the cached texts depends on it. New props are noticed
    // through the width of -1 that setProps leaves.
    if (text_.width == width() && text_.type == type) return text_;
    const auto m = PosterCardMetrics::forDevice(type);
    text_.width = width();
    text_.type = type;
    text_.titleLines = layoutLines(props_.title, uiFont(m.titleFontPx, 700), width() - 4, 2);
    // Same geometry as paintInfo's bar.
    const double barWidth = width() - 2 * kInfoInset;
    // A 184 px card has a bar of 168, so the rating gets (168 - 4) * 0.3 = 49.2 and the text
    // 114.8. The 4 is the gap between the boxes; change it here and in paintInfo together.
    const double ratingW = (barWidth - 4) * 0.3;
    const double textW = barWidth - 4 - ratingW;
    text_.ratingFont = fittedFont(props_.rating, m.ratingFontPx, QSizeF(ratingW - 6, kBarHeight - 2));
    // The 8 px taken off are the 4 px insets on both sides with which paintInfo draws this text.
    text_.bottomText =
        QFontMetricsF(uiFont(m.bottomTextFontPx, 700)).elidedText(props_.bottomText, Qt::ElideRight, textW - 8);
    return text_;
}

void MediaPosterCard::paintEvent(QPaintEvent*) {
    if (!requested_) requestPicture();
    QPainter p(this);
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : devicePixelRatioF();
    const QPixmap& pm = face(dpr);
    // There is no face for an empty size or when the pixmap could not be made; the card is then
    // drawn straight onto the widget.
    if (pm.isNull()) {
        paintCard(p);
        return;
    }
    p.drawPixmap(QPointF(0, 0), pm);
}

const QPixmap& MediaPosterCard::face(qreal dpr) {
    const FaceKey key{
        size(),        dpr, deviceType(), layoutDirection(), QGuiApplication::layoutDirection(), pixmap_.cacheKey(),
        propsRevision_};
    if (!face_.isNull() && key == faceKey_) {
        PosterFaceBudget::instance().touch(this);
        return face_;
    }
    // The old face is let go before the new one is made, so both are not held at once, and the
    // early returns below hand back a null pixmap.
    face_ = QPixmap();
    if (size().isEmpty() || dpr <= 0) return face_;
    QPixmap pm(size() * dpr);
    if (pm.isNull()) return face_;
    pm.setDevicePixelRatio(dpr);
    // A new pixmap has undefined content, and the corners, the shadow and the title area must let
    // the background through.
    pm.fill(Qt::transparent);
    {
        // Set up as a painter on the card itself is: its texts take the
        // application's direction, a painter on a pixmap would guess one.
        QPainter p(&pm);
        p.setLayoutDirection(key.textDirection);
        p.setFont(font());
        p.setPen(palette().color(foregroundRole()));
        paintCard(p);
    }
    // The painter ended with its block, so the pixmap is no longer being painted on when it is
    // moved. The key is stored only now, once a face exists for it.
    face_ = std::move(pm);
    faceKey_ = key;
    ++faceDraws_;
    // Width and height are in device pixels, at 4 bytes each: 184 x 298 at ratio 2 is 368 * 596 *
    // 4 = 877,312 bytes. The trim this may start spares this card, so face_ is still set when it
    // is returned.
    PosterFaceBudget::instance().add(this, qint64(face_.width()) * face_.height() * 4);
    return face_;
}

bool MediaPosterCard::farFromItsView() const {
    // Near: within half a viewport of what each scroll view around the card shows.
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
        // Only a scroll area's viewport counts; other ancestors, and viewports with no size yet,
        // are passed over.
        if (!area || area->viewport() != w || w->rect().isEmpty()) continue;
        const int dx = w->width() / 2, dy = w->height() / 2;
        // Being far from one viewport is enough, so a rail scrolled out of its page counts even if
        // the card is in the rail's own view. For an 800 x 600 viewport the margins are 400 and
        // 300, so a card whose top is at y = 950 is far.
        if (!w->rect().adjusted(-dx, -dy, dx, dy).intersects(QRect(mapTo(w, QPoint(0, 0)), size()))) return true;
    }
    // A card outside any scroll view is never far, so only the budget can take its face.
    return false;
}

void MediaPosterCard::dropFace() {
    PosterFaceBudget::instance().remove(this);
    // faceKey_ can stay as it is, because face() checks for a null pixmap before it compares keys.
    face_ = QPixmap();
}

void MediaPosterCard::paintCard(QPainter& p) const {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const auto m = PosterCardMetrics::forDevice(deviceType());
    const QRectF poster = posterRect();
    // The order matters: badges, chips and bar lie on top of the picture and its shade.
    if (poster.height() > 0) {
        paintPoster(p, poster);
        paintBadges(p, poster);
        paintInfo(p, poster, m);
    }
    paintTitle(p, m);
}

void MediaPosterCard::paintPoster(QPainter& p, const QRectF& r) const {
    // Soft shadow: a few widening translucent rings below the poster.
    p.setPen(Qt::NoPen);
    // Widest ring first, each moved 2 px down: the widest reaches 1 px above the poster and 5 px
    // below it. The rings overlap, so the shadow is darkest next to the poster, which then covers
    // their middle.
    for (int i = 3; i >= 1; --i) {
        p.setBrush(theme::color(theme::kShade, 22));
        p.drawRoundedRect(r.adjusted(-i, -i + 2, i, i + 2), kPosterRadius + i, kPosterRadius + i);
    }
    // The picture is painted as a brush inside the rounded shape: no clip path,
    // which would make every fill inside it go through a coverage mask.
    QPainterPath shape;
    shape.addRoundedRect(r, kPosterRadius, kPosterRadius);
    p.setPen(Qt::NoPen);
    // Shows until the picture arrives, and through any transparent parts of it.
    p.setBrush(QColor::fromRgba(kPlaceholder));
    p.drawPath(shape);
    if (!pixmap_.isNull()) {
        // Cover: scale to fill, centred, cutting what overflows.
        const QSizeF src = pixmap_.deviceIndependentSize();
        // The larger ratio fills both sides. A 300 x 300 picture in a 184 x 250 poster scales by
        // 250 / 300 to 250 x 250, and 33 px are cut off left and right.
        const double scale = std::max(r.width() / src.width(), r.height() / src.height());
        QTransform t;
        t.translate(r.center().x() - src.width() * scale / 2, r.center().y() - src.height() * scale / 2);
        t.scale(scale / pixmap_.devicePixelRatio(), scale / pixmap_.devicePixelRatio());
        QBrush picture(pixmap_);
        picture.setTransform(t);
        p.setBrush(picture);
        p.drawPath(shape);
    }
    // Dark shade over the lowest 100 px: the gradient pads with transparent above them.
    const double shadeTop = std::max(r.top(), r.bottom() - kShadeHeight);
    QLinearGradient shade(0, r.bottom(), 0, shadeTop);
    shade.setColorAt(0, theme::color(theme::kShade, 235));
    shade.setColorAt(1, QColor(Qt::transparent));
    p.setBrush(shade);
    p.drawPath(shape);
}

void MediaPosterCard::paintBadges(QPainter& p, const QRectF& poster) const {
    const QStringList icons = badgeIcons();
    const double pad = 4, gap = 4;
    const double boxW = kBadgeCircle + 2 * pad;
    // Three icons give 3 * 24 + 2 * 4 + 8 = 88 px of height in a 32 px wide box. The play icon is
    // always there, so the count is at least 1.
    const double boxH = icons.size() * kBadgeCircle + (icons.size() - 1) * gap + 2 * pad;
    const QRectF box(poster.right() - 8 - boxW, poster.top() + 8, boxW, boxH);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::kSurfaceFrosted, 150));  // frosted dark box
    p.drawRoundedRect(box, boxW / 2, boxW / 2);
    for (int i = 0; i < icons.size(); ++i) {
        const QRectF circle(box.left() + pad, box.top() + pad + i * (kBadgeCircle + gap), kBadgeCircle, kBadgeCircle);
        p.setPen(QPen(theme::color(theme::kOnSurface, 200), 1.2));
        p.setBrush(theme::color(theme::kShade, 90));
        // Moved in by half of the 1.2 px pen, so the outline stays within the 24 px circle.
        p.drawEllipse(circle.adjusted(0.6, 0.6, -0.6, -0.6));
        const QRectF icon(circle.center().x() - kBadgeIcon / 2, circle.center().y() - kBadgeIcon / 2, kBadgeIcon,
                          kBadgeIcon);
        drawTintedSvg(p, icon, icons[i], theme::color(theme::kOnSurface));
    }
}

void MediaPosterCard::paintInfo(QPainter& p, const QRectF& poster, const PosterCardMetrics& m) const {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double left = poster.left() + kInfoInset, right = poster.right() - kInfoInset;
    const double width = right - left;
    // Built upwards from the bottom edge: in a 250 px poster the bar covers 218 to 242 and the
    // chips 190 to 212.
    const double barTop = poster.bottom() - kInfoInset - kBarHeight;
    const double chipTop = barTop - kRowGap - kChipHeight;

    // Genre chips: equal widths, first genre first in reading order.
    const QStringList genres = shownGenres();
    // A poster of 60 px or less has no room for chips above the bar, so they are left out.
    if (!genres.isEmpty() && chipTop > poster.top()) {
        const double gap = 6;
        const double chipW = (width - gap * (genres.size() - 1)) / genres.size();
        const QFont font = uiFont(m.genreFontPx, 500);
        const QFontMetricsF fm(font);
        p.setFont(font);
        for (int i = 0; i < genres.size(); ++i) {
            // Right to left, the first chip starts at the right edge. With two genres on a 184 px
            // card each chip is 81 wide, at x = 8 and 95; the first takes 8 left to right and 95
            // right to left.
            const double x = rtl ? right - (i + 1) * chipW - i * gap : left + i * (chipW + gap);
            const QRectF chip(x, chipTop, chipW, kChipHeight);
            p.setPen(Qt::NoPen);
            p.setBrush(theme::color(theme::kBackground));
            p.drawRoundedRect(chip, 8, 8);
            p.setPen(theme::color(theme::kAccent));
            p.drawText(chip.adjusted(4, 0, -4, 0), Qt::AlignCenter,
                       fm.elidedText(genres[i], Qt::ElideRight, chip.width() - 8));
        }
    }

    // Rating box (3 parts, first in reading order) and bottom text box (7 parts).
    const double gap = 4;
    // The same split as in textCache, which fitted the rating font and cut the bottom text for
    // these widths.
    const double ratingW = (width - gap) * 0.3;
    const double textW = width - gap - ratingW;
    const QRectF ratingBox(rtl ? right - ratingW : left, barTop, ratingW, kBarHeight);
    const QRectF textBox(rtl ? left : left + ratingW + gap, barTop, textW, kBarHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(ratingColor());
    p.drawRoundedRect(ratingBox, 6, 6);
    p.setBrush(QColor::fromRgba(kBottomTextBox));
    p.drawRoundedRect(textBox, 6, 6);

    p.setPen(theme::color(theme::kOnSurface));
    const TextCache& cache = textCache();
    p.setFont(cache.ratingFont);
    p.drawText(ratingBox, Qt::AlignCenter, props_.rating);
    p.setFont(uiFont(m.bottomTextFontPx, 700));
    p.drawText(textBox.adjusted(4, 0, -4, 0), Qt::AlignCenter, cache.bottomText);
}

void MediaPosterCard::paintTitle(QPainter& p, const PosterCardMetrics& m) const {
    const QRectF r = titleRect();
    const QFont font = uiFont(m.titleFontPx, 700);
    const QStringList& lines = textCache().titleLines;
    const QFontMetricsF fm(font);
    // Capped at half the title area, so two lines always fit: at most 20 px each on desktop.
    const double lineH = std::min(fm.height(), r.height() / 2);
    // The lines are centred as a block, so a single 20 px line in a 40 px area has 10 px above and
    // below it.
    double y = r.top() + (r.height() - lineH * lines.size()) / 2;
    p.setFont(font);
    p.setPen(theme::color(theme::kOnSurface));
    for (const QString& line : lines) {
        p.drawText(QRectF(r.left(), y, r.width(), lineH), Qt::AlignHCenter | Qt::AlignVCenter, line);
        y += lineH;
    }
}

void MediaPosterCard::mousePressEvent(QMouseEvent* event) {
    // A press with another button clears the flag, so a left press followed by a right one does
    // not end as a tap.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void MediaPosterCard::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the card cancels the tap.
    const bool tap = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before the handler runs, since no member of the card is touched once onTap has been
    // called.
    pressed_ = false;
    if (tap && props_.onTap) {
        auto onTap = props_.onTap;  // the owner may replace the card's props from inside
        onTap();
    }
}
