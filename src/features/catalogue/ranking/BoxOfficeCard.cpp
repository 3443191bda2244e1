#include "features/catalogue/ranking/BoxOfficeCard.h"

#include "core/ClientPaging.h"
#include "features/catalogue/home/ClampedText.h"
#include "features/catalogue/ranking/RankDisc.h"
#include "ui/components/CatalogueViews.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace catalogue {

using theme::whiteAt;

namespace {
// The step of the title's lines, in font sizes: two of them and the three rows fit the card.
constexpr double kBoxOfficeTitleLineHeight = 1.2;

// The card's rounded box, painted: a style sheet would put the card and every label in it
// under a style sheet style of their own, a cost each card paid again.
class BoxOfficeCardBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::kSurfaceRaised));
        p.drawRoundedRect(QRectF(rect()), 20, 20);
    }
};
}  // namespace

QWidget* boxOfficeCard(const BoxOfficeItem& item, QWidget* parent) {
    auto* card = new BoxOfficeCardBox(parent);
    card->setObjectName(QStringLiteral("box-office-card"));
    card->setFixedHeight(160);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(15);
    auto* poster = new RemotePicture(card);
    poster->setFixedSize(100, 140);
    poster->setCornerRadius(15);
    poster->setFillColour(theme::color(theme::kPlaceholder));
    poster->setAddress(item.image);
    auto* badge = new RankDisc(item.rank, 25, 14, poster);
    // 5 from the top and the right edge of the poster.
    badge->move(100 - 5 - 25, 5);
    row->addWidget(poster);
    auto* col = new QVBoxLayout;
    col->setContentsMargins(0, 5, 0, 5);
    // The free height is spread around the rows, not between them as well: room for a two-line title.
    col->setSpacing(0);
    // Two lines at most, the second ending with "…"; laid out left to right.
    auto* title = new ClampedText(item.title, uiFont(15, 700), theme::color(theme::kOnSurface), 2,
                                  kBoxOfficeTitleLineHeight, Qt::AlignLeading, card);
    title->setObjectName(QStringLiteral("box-office-title"));
    title->setLayoutDirection(Qt::LeftToRight);
    col->addWidget(title);
    auto line = [card, col](const QString& label, const QString& value) {
        auto* r = new QHBoxLayout;
        r->addWidget(plainLabel(label, 12, 400, whiteAt(0.7), card));
        r->addStretch(1);
        auto* v = plainLabel(value, 14, 700, theme::color(theme::kOnSurface), card);
        v->setLayoutDirection(Qt::LeftToRight);
        r->addWidget(v);
        col->addStretch(1);
        col->addLayout(r);
    };
    line(QStringLiteral("وضعیت"), item.weeks);
    line(QStringLiteral("امتیاز جهانی"), item.rating);
    line(QStringLiteral("فروش کل"), item.total);
    row->addLayout(col, 1);
    return card;
}

}  // namespace catalogue
