/*
 * Builds the poster rails, the ranked top-ten rail and the news rail from lists handed to their
 * constructors. Each row chooses once between a rail of cards and a centred text, so a changed
 * list needs a new row. The plain and the ranked poster rows share one protected constructor, and
 * a flag adds the badges. Posters open their title page themselves, while news cards report taps
 * through the callback given to their row. A news card paints its own cover and requests it when
 * it is first shown.
 */
#include "features/catalogue/home/HomeRails.h"

#include "core/TextUtils.h"
#include "features/catalogue/detail/OpenTitleDetail.h"
#include "features/catalogue/home/ClampedText.h"
#include "ui/components/HorizontalRail.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/components/NetworkImageLoader.h"
#include "ui/components/PosterCardSize.h"
#include "ui/foundation/PaintEffects.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <cmath>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {
const QColor kGrey(theme::color(theme::kOnSurface, 138));  // white at 54 %

// Stands in for a rail: the fixed height makes an empty row take a set space on the page whatever
// its text.
QLabel* emptyText(const QString& text, int height, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(uiFont(14));
    label->setStyleSheet(theme::styleSheet(u"color: @onSurface/138; background: transparent;"));
    label->setFixedHeight(height);
    return label;
}

// The rank of a top-ten card: an accent-red disc with a soft shadow and the
// 1-based position in Persian digits; it never takes a tap.
class RankBadge : public QWidget {
public:
    static constexpr int kSize = 34;
    // Room around the disc for the shadow, since painting is clipped to the widget. It makes the
    // badge 34 + 2 * 6 = 46 px wide and high, and the constructor subtracts it again: the widget
    // goes to (6, 4) so that the disc starts at (12, 10).
    static constexpr int kShadowMargin = 6;

    RankBadge(int rank, QWidget* card) : QWidget(card), text_(toPersianDigits(QString::number(rank))) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(kSize + 2 * kShadowMargin, kSize + 2 * kShadowMargin);
        // 12 px from the card's left edge and 10 px from its top, whatever the direction.
        move(12 - kShadowMargin, 10 - kShadowMargin);
    }
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF disc(kShadowMargin, kShadowMargin, kSize, kSize);
        paintSoftShadow(p, disc, kSize / 2.0, theme::color(theme::kShade, 66), 4, QPointF(0, 2));
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::kAccent));
        p.drawEllipse(disc);
        p.setPen(theme::color(theme::kOnSurface));
        p.setFont(uiFont(15, 700));
        p.drawText(disc, Qt::AlignCenter, text_);
    }

private:
    QString text_;
};
}  // namespace

// --- HomeTitleRow

HomeTitleRow::HomeTitleRow(const QList<MediaCard>& cards, QWidget* parent) : HomeTitleRow(cards, false, parent) {}

// Does the work for both public constructors. With no cards it returns early, so `rail_` stays
// null and cards() is empty; otherwise `empty_` stays null.
HomeTitleRow::HomeTitleRow(const QList<MediaCard>& cards, bool ranked, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (cards.isEmpty()) {
        empty_ = emptyText(QStringLiteral("آیتمی یافت نشد"), kEmptyHeight, this);
        column->addWidget(empty_);
        return;
    }
    // The card size is read once, here, and fixed on every poster, so a change of device type
    // needs the row built again.
    const double w = posterCardWidth(parent ? parent : this);
    const double h = posterCardHeight(parent ? parent : this);
    rail_ = new HorizontalRail(int(std::ceil(h)) + 11, 15, std::nullopt, this);
    // At most 10 posters are built: 25 cards give 10, and 4 cards give 4.
    const qsizetype shown = std::min<qsizetype>(cards.size(), kMaxCards);
    for (qsizetype i = 0; i < shown; ++i) {
        // Copied so that the tap closure owns its card and outlives the list passed in.
        const MediaCard card = cards.at(i);
        auto* poster = new MediaPosterCard(MediaPosterCardProps::fromCard(
                                               card, [card] { openTitleDetailFromCard(card); }, w),
                                           rail_);
        // The width is cut and the height rounded up: 150.6 by 240.2 gives 150 by 241, in a rail
        // 241 + 11 = 252 px high.
        poster->setFixedSize(int(w), int(std::ceil(h)));
        // The poster is the badge's parent: it moves and deletes the badge with itself, and
        // rankTexts() finds the badge among its children. The rank is the index plus one, so the
        // first card shows 1.
        if (ranked) new RankBadge(int(i) + 1, poster);
        cards_.append(poster);
        rail_->addItem(poster);
    }
    column->addWidget(rail_);
}

// --- TopTenRow

TopTenRow::TopTenRow(const QList<MediaCard>& cards, QWidget* parent) : HomeTitleRow(cards, true, parent) {}

QStringList TopTenRow::rankTexts() const {
    QStringList out;
    for (MediaPosterCard* card : cards()) {
        // RankBadge has no Q_OBJECT, so qobject_cast could not tell it apart; dynamic_cast picks
        // it out of the poster's other children. A row without cards gives an empty list.
        for (QObject* child : card->children())
            if (auto* badge = dynamic_cast<RankBadge*>(child)) out.append(badge->text());
    }
    return out;
}

// --- HomeNewsCard

HomeNewsCard::HomeNewsCard(NewsItem item, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), item_(std::move(item)), onTap_(std::move(onTap)) {
    setFixedSize(kWidth, HomeNewsRow::kHeight);
    setCursor(Qt::PointingHandCursor);
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* title =
        new ClampedText(item_.title, uiFont(16, 700), theme::color(theme::kAccent), 1, 1.2, Qt::AlignLeading, this);
    title->setObjectName(QStringLiteral("newsCardTitle"));
    auto* date = new QLabel(item_.date, this);
    date->setTextFormat(Qt::PlainText);
    date->setFont(uiFont(12));
    date->setStyleSheet(theme::styleSheet(u"color: @accent; background: transparent;"));
    date->setAttribute(Qt::WA_TransparentForMouseEvents);
    head->addWidget(title, 1);
    head->addWidget(date, 0, Qt::AlignVCenter);
    column->addLayout(head);
    column->addSpacing(15);
    auto* desc =
        new ClampedText(item_.desc, uiFont(12), theme::color(theme::kOnSurface), 4, 1.8, Qt::AlignJustify, this);
    desc->setObjectName(QStringLiteral("newsCardText"));
    column->addWidget(desc);
    column->addStretch(1);
}

// Runs each time the card becomes visible, for instance when its page is shown again. `requested_`
// is set before the load starts and is not reset, so one card asks for its cover at most once; an
// item without an address asks for nothing.
void HomeNewsCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The cover is asked for only once the card is shown.
    if (requested_ || item_.image.isEmpty()) return;
    requested_ = true;
    QPointer<HomeNewsCard> self(this);
    // Passing `this` as context runs the continuation in the widget's thread, where a pixmap may
    // be kept and a repaint asked for.
    NetworkImageLoader::shared().load(item_.image).then(this, [self](const QPixmap& pm) {
        if (!self) return;
        self->pixmap_ = pm;
        self->update();
    });
}

// Paints from back to front: surface colour, cover, shade. The child labels are drawn after this,
// on top. The rounded clip is set first so that it cuts all three layers; until the cover arrives,
// the shaded surface colour alone is the background.
void HomeNewsCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 20, 20);
    p.setClipPath(clip);
    p.fillRect(rect(), theme::color(theme::kSurfaceHigh));
    if (!pixmap_.isNull()) {
        // Fills the card and keeps the picture's proportions, centring what overflows. A 400 by
        // 600 picture on the 280 by 180 card scales by 0.7 to 280 by 420 and is drawn at y = (180
        // - 420) / 2 = -120, so 120 px are cut off above and below.
        const QSizeF s = QSizeF(pixmap_.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        p.drawPixmap(QRectF((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height()), pixmap_,
                     pixmap_.rect());
    }
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, theme::color(theme::kShade, 77));
    shade.setColorAt(1, theme::color(theme::kShade, 204));
    p.fillRect(rect(), shade);
}

void HomeNewsCard::mousePressEvent(QMouseEvent* event) { pressed_ = event->button() == Qt::LeftButton; }

void HomeNewsCard::mouseReleaseEvent(QMouseEvent* event) {
    // A tap is a left press followed by a release still inside the card; dragging out before
    // releasing cancels it.
    const bool tap = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (tap && onTap_) {
        auto f = onTap_;  // the tap may replace the page holding this card
        f();
    }
}

// --- HomeNewsRow

HomeNewsRow::HomeNewsRow(const QList<NewsItem>& items, std::function<void(const NewsItem&)> onTap, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (items.isEmpty()) {
        empty_ = emptyText(QStringLiteral("در حال حاضر خبری برای نمایش وجود ندارد."), kHeight, this);
        column->addWidget(empty_);
        return;
    }
    auto* rail = new HorizontalRail(kHeight, 15, 15, this);
    for (const NewsItem& item : items) {
        // Each closure keeps its own copy of the item and of the callback, and an empty callback
        // makes the tap do nothing. The cards are appended in the order of `items`, so cards()
        // matches it index by index.
        auto* card = new HomeNewsCard(
            item,
            [onTap, item] {
                if (onTap) onTap(item);
            },
            rail);
        cards_.append(card);
        rail->addItem(card);
    }
    column->addWidget(rail);
}
