/*
 * Draws and assembles the pieces of the About page. The header, the divider and the quote card
 * paint their own shapes, while the feature and contact cards lay out child widgets on a
 * RoundedPanel. Nothing here opens a link: a contact card hands its url to the callback it was
 * given. Sizes and offsets are in widget coordinates, and several of them depend on each other,
 * such as an icon's inset and the size of its box.
 */
#include "features/lists/help/AboutViews.h"

#include "ui/components/AccountViews.h"
#include "ui/components/ParagraphView.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace lists {

namespace {
const QColor kCard = theme::color(theme::kSurfaceTinted);
const QColor kRedPink = theme::color(theme::kAccentBright);
// Without theme:: the name kGold means this ready QColor in the code below; theme::kGold is the
// value it is made from.
const QColor kGold = theme::color(theme::kGold);
const QColor kLightGrey(theme::color(theme::kNeutralLight));
}  // namespace

// ---- AboutHeader ----

AboutHeader::AboutHeader(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("about-header"));
    // Leaves room for the halo: with its centre at 150 and a radius of 110 it reaches from 40 to
    // 260.
    setFixedHeight(300);
}

// Paints from back to front: the glow, the halo, then the two lines of text, which would be
// covered if drawn earlier.
void AboutHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient glow(0, 0, 0, height());
    glow.setColorAt(0, theme::color(theme::kOnSurface, 15));
    glow.setColorAt(1, theme::color(theme::kOnSurface, 0));
    p.fillRect(rect(), glow);
    const QPointF centre(width() / 2.0, height() / 2.0);
    QRadialGradient halo(centre, 110);
    QColor red = theme::color(theme::kAccent);
    red.setAlphaF(0.4);
    halo.setColorAt(0, red);
    // Fades to the same red at zero opacity, so the hue stays the same on the way out.
    red.setAlphaF(0);
    halo.setColorAt(1, red);
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    // Has the radius of the gradient, so the circle ends just where the red has faded out and
    // shows no edge.
    p.drawEllipse(centre, 110, 110);

    const QFont name = uiFont(30, 900);
    QFont tagline = uiFont(15, 700);
    // Letter spacing would break the joined Persian letters apart: the words stand apart instead.
    tagline.setWordSpacing(6);
    const QFontMetricsF nm(name), tm(tagline);
    const double total = nm.height() + 8 + tm.height();
    // Centres both lines and the 8 between them as one block. With line heights of 50 and 26 the
    // total is 84, so the name starts at 150 - 42 = 108 and the tagline at 108 + 50 + 8 = 166.
    const double top = centre.y() - total / 2;
    p.setLayoutDirection(Qt::RightToLeft);
    p.setFont(name);
    p.setPen(theme::color(theme::kOnSurface));
    p.drawText(QRectF(0, top, width(), nm.height()), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("کاورو"));
    p.setFont(tagline);
    p.setPen(kRedPink);
    p.drawText(QRectF(0, top + nm.height() + 8, width(), tm.height()), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("سینما، در دستان تو"));
}

// ---- FilmStripDivider ----

FilmStripDivider::FilmStripDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(10); }

// The 14 bars and 13 gaps take 14 * 14 + 13 * 8 = 300. In a width of 400 the first bar starts at
// 50; below 300 the start turns negative and both ends are cut off equally.
void FilmStripDivider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    constexpr double w = 14, h = 8, gap = 8;
    const double total = kBars * w + (kBars - 1) * gap;
    double x = (width() - total) / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::kOnSurface, 38));
    for (int i = 0; i < kBars; ++i, x += w + gap) p.drawRoundedRect(QRectF(x, 1, w, h), 2.5, 2.5);
}

// ---- AboutSectionTitle ----

AboutSectionTitle::AboutSectionTitle(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* bar = new QWidget(this);
    bar->setFixedSize(4, 24);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(theme::styleSheet(u"background:@accent;border-radius:2px;"));
    row->addWidget(bar);  // first: at the right, before the title
    row->addWidget(plainLabel(title, 20, 800, theme::color(theme::kOnSurface), this));
    // Takes the spare width, so the bar and the title stay together at the right.
    row->addStretch(1);
}

// ---- FeatureCard ----

namespace {
// A 24 icon in a box of 46 leaves 22, hence the inset of 11 on each side; a change to one of these
// sizes needs the others changed too.
class GradientIconBox : public QWidget {
public:
    GradientIconBox(QString icon, QWidget* parent) : QWidget(parent), icon_(std::move(icon)) { setFixedSize(46, 46); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, theme::color(theme::kAccentBright));
        g.setColorAt(1, theme::color(theme::kAccentDark));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(rect(), 12, 12);
        drawTintedSvg(p, QRectF(11, 11, 24, 24), icon_, theme::color(theme::kOnSurface));
    }

private:
    QString icon_;
};
}  // namespace

FeatureCard::FeatureCard(const AboutFeature& feature, QWidget* parent)
    : RoundedPanel(kCard, theme::color(theme::kOnSurface, 13), 18, parent) {
    setObjectName(QStringLiteral("feature-card"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(18, 18, 18, 18);
    col->setSpacing(12);
    // Leading is the right edge on a right-to-left page.
    col->addWidget(new GradientIconBox(feature.icon, this), 0, Qt::AlignLeading);
    QLabel* title = wrappedLabel(feature.title, 16.5, 800, theme::color(theme::kOnSurface), this);
    col->addWidget(title);
    auto* text = new ParagraphView(feature.text, uiFont(13.5, 400), kLightGrey, 1.85, this);
    col->addWidget(text);
    // Takes the spare height, so cards of unequal text standing in one row keep their contents at
    // the top.
    col->addStretch(1);
}

// ---- QuoteCard ----

QuoteCard::QuoteCard(const QString& quote, const QString& author, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("quote-card"));
    auto* col = new QVBoxLayout(this);
    // The right margin is 4 more than the left, which is the width of the strip that paintEvent()
    // draws at that edge.
    col->setContentsMargins(24, 18, 28, 22);
    col->setSpacing(8);
    QLabel* mark = plainLabel(QStringLiteral("\u201D"), 48, 900, kRedPink, this);
    mark->setFixedHeight(44);
    col->addWidget(mark, 0, Qt::AlignLeading);
    col->addWidget(new ParagraphView(quote, uiFont(18, 700), theme::color(theme::kOnSurface), 1.9, this));
    col->addSpacing(6);
    auto* line = new QWidget(this);
    line->setFixedSize(36, 2);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(theme::styleSheet(u"background:@gold;"));
    col->addWidget(line, 0, Qt::AlignLeading);
    QLabel* name = plainLabel(author, 14, 700, kGold, this);
    name->setObjectName(QStringLiteral("quote-author"));
    col->addWidget(name, 0, Qt::AlignLeading);
}

void QuoteCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    // Runs from right to left, so position 0, the stronger red, lies at the right edge.
    QLinearGradient tint(box.right(), 0, box.left(), 0);
    QColor red = theme::color(theme::kAccent);
    red.setAlphaF(0.28);
    tint.setColorAt(0, red);
    red.setAlphaF(0.03);
    tint.setColorAt(1, red);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(box, 16, 16);
    // Draws the whole rounded box again but lets only its rightmost 4 through, so the strip
    // follows the card's round corners. A plain rectangle would stick out of them. The clip must
    // come after the tint, which needs the full width.
    p.setClipRect(QRectF(box.right() - 4, box.top(), 4, box.height()));
    p.setBrush(kRedPink);
    p.drawRoundedRect(box, 16, 16);
}

// ---- ContactLinkCard ----

namespace {
// Uses one colour twice: at 16% opacity for the box and as given for the icon. The 22 icon sits 11
// from each side of the 44 box.
class TintedIconBox : public QWidget {
public:
    TintedIconBox(QString icon, QColor colour, QWidget* parent)
        : QWidget(parent), icon_(std::move(icon)), colour_(std::move(colour)) {
        setFixedSize(44, 44);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = colour_;
        fill.setAlphaF(0.16);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(rect(), 12, 12);
        drawTintedSvg(p, QRectF(11, 11, 22, 22), icon_, colour_);
    }

private:
    QString icon_;
    QColor colour_;
};
}  // namespace

// Keeps its own copy of the link, since tap() needs the url long after the argument is gone.
ContactLinkCard::ContactLinkCard(const ContactLink& link, std::function<void(const QString&)> onOpen, QWidget* parent)
    : RoundedPanel(kCard, theme::color(theme::kOnSurface, 13), 16, parent), link_(link), onOpen_(std::move(onOpen)) {
    setObjectName(QStringLiteral("contact-link"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    // fromRgba also reads the alpha from the number, so a colour given without its alpha byte
    // would be fully transparent.
    row->addWidget(new TintedIconBox(link.icon, QColor::fromRgba(link.colour), this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(plainLabel(link.title, 12.5, 400, theme::color(theme::kNeutral), this));
    handle_ = plainLabel(link.handle, 15, 700, theme::color(theme::kOnSurface), this);
    handle_->setObjectName(QStringLiteral("contact-handle"));
    // Handles and addresses read left to right, even on a right-to-left page.
    handle_->setLayoutDirection(Qt::LeftToRight);
    // The isolate marks keep the surrounding right-to-left text from moving signs such as @ or a
    // bracket to the other end. They become part of the label's text, which therefore differs from
    // link().handle by two characters.
    handle_->setText(QStringLiteral("\u2066") + link.handle + QStringLiteral("\u2069"));
    // AlignAbsolute keeps right as right whatever the layout direction, so the left-to-right
    // handle still lines up with the Persian title above it.
    handle_->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    texts->addWidget(handle_);
    row->addLayout(texts, 1);
    row->addWidget(
        accountIcon(QStringLiteral("assets/icons/open-in-new.svg"), 18, theme::color(theme::kOnSurface, 120), this));
}

// The mouse handler ends here too, so a direct call does the same as a click. With an empty
// callback nothing happens.
void ContactLinkCard::tap() {
    if (onOpen_) onOpen_(link_.url);
}

void ContactLinkCard::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // dragging off the card before letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap();
}

// Passes the current border back in, so hovering changes only the fill; lighter(130) makes it 30%
// brighter, and leaving restores kCard.
void ContactLinkCard::enterEvent(QEnterEvent*) { setColours(kCard.lighter(130), border()); }

void ContactLinkCard::leaveEvent(QEvent*) { setColours(kCard, border()); }

}  // namespace lists
