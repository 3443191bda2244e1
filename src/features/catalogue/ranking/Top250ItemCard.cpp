/*
 * Builds one ranked title as a card (picture, rank disc, two scores, clamped title and text) and
 * the heading pill above the list. The constructor lays out the children once from the item;
 * paintEvent then draws the rounded panel behind them and puts the disc in its corner. The
 * children let the mouse through, so a click on the card ends in mouseReleaseEvent, which runs the
 * callback.
 */
#include "features/catalogue/ranking/Top250ItemCard.h"

#include "features/catalogue/home/ClampedText.h"
#include "features/catalogue/ranking/RankDisc.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/PageTitle.h"
#include "ui/components/PaginationBar.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace catalogue {

using theme::whiteAt;

namespace {
// The step of the title's lines, in font sizes: two of them and three lines of text fit a 420 px cell.
constexpr double kTop250TitleLineHeight = 1.2;
}  // namespace

Top250ItemCard::Top250ItemCard(const Top250Item& item, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), item_(item), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("top250-card"));
    setCursor(Qt::PointingHandCursor);
    auto* col = new QVBoxLayout(this);
    // The bottom 25 px are the gap to the next card: paintEvent leaves the same strip unpainted,
    // so the two numbers must change together.
    col->setContentsMargins(0, 0, 0, 25);
    col->setSpacing(0);
    auto* image = new RemotePicture(this);
    image->setFixedHeight(200);
    image->setObjectName(QStringLiteral("top250-image"));
    // The card's corners clip its picture: rounded at the top.
    image->setCornerRadius(15);
    image->setTopCornersOnly(true);
    image->setFillColour(theme::color(theme::kPlaceholderDim));
    image->setAddress(item.image);
    // This also covers the picture's children, so a click on the rank disc reaches the card as
    // well.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A child of the picture and in no layout, so it stays at the picture's origin until
    // paintEvent moves it. The 35 is repeated there.
    auto* badge = new RankDisc(item.rank, 35, 16, image);
    auto* shadow = new QGraphicsDropShadowEffect(badge);
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 3);
    shadow->setColor(theme::color(theme::kShade, 120));
    badge->setGraphicsEffect(shadow);
    badge->setObjectName(QStringLiteral("rank"));
    col->addWidget(image);
    auto* body = new QWidget(this);
    body->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* b = new QVBoxLayout(body);
    b->setContentsMargins(16, 16, 16, 16);
    b->setSpacing(0);
    auto* scores = new QHBoxLayout;
    scores->setSpacing(8);
    // Adds a value and then its icon to the end of the row, so the order of the calls is the order
    // on screen.
    auto score = [body, scores](const QString& value, const QString& icon) {
        scores->addWidget(plainLabel(value, 18, 700, theme::color(theme::kOnSurface), body));
        auto* pic = new RemotePicture(body);
        pic->setFixedSize(35, 35);
        pic->setFillColour(Qt::transparent);
        pic->setAddress(icon);
        scores->addWidget(pic);
    };
    auto* scoresBox = new QWidget(body);
    // Fixed left to right, so that each number stays left of its icon when the application runs
    // right to left.
    scoresBox->setLayoutDirection(Qt::LeftToRight);
    scoresBox->setLayout(scores);
    score(item.siteScore, QStringLiteral("assets/icons/votekavoro.png"));
    // The layout already puts 8 px between neighbours; 7 more make the gap between the two scores
    // 15.
    scores->addSpacing(15 - 8);
    score(item.imdbScore, QStringLiteral("assets/icons/voteimdb.png"));
    scores->addStretch(1);
    b->addWidget(scoresBox);
    b->addSpacing(12);
    // At most two lines, each 18 × 1.2 = 21.6 high, so about 43 for a full title.
    auto* title = new ClampedText(item.title, uiFont(18, 700), theme::color(theme::kOnSurface), 2,
                                  kTop250TitleLineHeight, Qt::AlignLeading, body);
    title->setObjectName(QStringLiteral("top250-title"));
    b->addWidget(title);
    b->addSpacing(8);
    // Whole lines only, three at most, the last ending with "…".
    auto* desc = new ClampedText(item.desc, uiFont(13), whiteAt(0.7), 3, 1.6, Qt::AlignJustify, body);
    desc->setObjectName(QStringLiteral("top250-desc"));
    b->addWidget(desc);
    // Takes up the spare height of a cell taller than its text, keeping the text at the top.
    b->addStretch(1);
    col->addWidget(body, 1);
}

void Top250ItemCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width(), height() - 25), 15, 15);
    p.fillPath(path, theme::color(theme::kSurfaceContainer));
    // Done here because the width is not known in the constructor and may change later. In a card
    // 340 wide the disc goes to x = 340 - 15 - 35 = 290, which leaves 15 px on its right.
    if (auto* badge = findChild<QWidget*>(QStringLiteral("rank"))) badge->move(width() - 15 - 35, 15);
}

void Top250ItemCard::mouseReleaseEvent(QMouseEvent* e) {
    // The release must fall inside the card, so a press that slides off it does nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) {
        // The tap may open another page and delete this card, and onTap_ with it. The local copy
        // keeps the running function alive, and no member is touched after the call.
        auto tap = onTap_;
        tap();
    }
}

QWidget* top250Heading(const QString& title, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(20, 0, 20, 0);
    auto* pill = plainLabel(title, 16, 700, theme::accent(), holder);
    pill->setObjectName(QStringLiteral("top250-heading"));
    pill->setAlignment(Qt::AlignCenter);
    // The selector is the object name set above; renaming one without the other loses the pill's
    // style.
    pill->setStyleSheet(
        theme::styleSheet(u"#top250-heading{background:@surfaceHigher;border-radius:15px;padding:12px 0;}"));
    auto* shadow = new QGraphicsDropShadowEffect(pill);
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 5);
    shadow->setColor(theme::color(theme::kShade, 51));
    pill->setGraphicsEffect(shadow);
    row->addWidget(pill);
    return holder;
}

}  // namespace catalogue
