/*
 * Builds a fixed-size news card from a cover widget with the texts laid out over it, and turns a
 * left press and release inside the card into one call of the tap callback. The cover and the date
 * label let the mouse through, so that the press and the release arrive at the card itself, which
 * keeps the pressed state between them.
 */
#include "features/catalogue/home/HomeNewsCard.h"

#include "features/catalogue/home/ClampedText.h"
#include "features/catalogue/home/HomeNewsRow.h"
#include "ui/components/CatalogueViews.h"
#include "ui/components/HorizontalRail.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <cmath>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace catalogue {

HomeNewsCard::HomeNewsCard(NewsItem item, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), item_(std::move(item)), onTap_(std::move(onTap)), cover_(new RemotePicture(this)) {
    // The cover was created in the initializer list, before the texts, and Qt stacks later
    // siblings higher, so the texts lie above it. The fixed size lets the cover's geometry be set
    // once.
    setFixedSize(kWidth, HomeNewsRow::kHeight);
    setCursor(Qt::PointingHandCursor);
    setLayoutDirection(Qt::RightToLeft);
    // The cover, asked for once the card is shown, under a shade the texts read on.
    cover_->setGeometry(rect());
    cover_->setAttribute(Qt::WA_TransparentForMouseEvents);
    cover_->setCornerRadius(20);
    QLinearGradient shade(0, 0, 0, 1);
    // Alpha out of 255: 77 is about 30 % at the top, 204 is 80 % at the bottom.
    shade.setColorAt(0, theme::color(theme::kShade, 77));
    shade.setColorAt(1, theme::color(theme::kShade, 204));
    cover_->setShade(shade);
    cover_->setAddress(item_.image);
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
    // Takes the height left over, so that a short text stays right under the title instead of
    // spreading down the card.
    column->addStretch(1);
}

bool HomeNewsCard::hasPicture() const { return cover_->hasPicture(); }

void HomeNewsCard::mousePressEvent(QMouseEvent* event) { pressed_ = event->button() == Qt::LeftButton; }

void HomeNewsCard::mouseReleaseEvent(QMouseEvent* event) {
    const bool tap = pressed_ && rect().contains(event->position().toPoint());
    // Reset before the callback runs: the callback may destroy the card, so no member is touched
    // after it.
    pressed_ = false;
    if (tap && onTap_) {
        auto f = onTap_;  // the tap may replace the page holding this card
        f();
    }
}

}  // namespace catalogue
