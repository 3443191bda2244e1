/*
 * Builds a rail of posters, or a text line when there are no cards, once and for all in the
 * constructor. The public constructor delegates with ranking off, while a subclass can turn it on
 * to number the posters. One of rail_ and empty_ stays null, so callers of their accessors must
 * allow for that.
 */
#include "features/catalogue/home/HomeTitleRow.h"

#include "features/catalogue/detail/OpenTitleDetail.h"
#include "features/catalogue/home/RailEmptyText.h"
#include "features/catalogue/home/TopTenBadge.h"
#include "ui/components/HorizontalRail.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/components/PosterCardSize.h"

#include <cmath>
#include <QLabel>
#include <QVBoxLayout>

namespace catalogue {

HomeTitleRow::HomeTitleRow(const QList<MediaCard>& cards, QWidget* parent) : HomeTitleRow(cards, false, parent) {}

HomeTitleRow::HomeTitleRow(const QList<MediaCard>& cards, bool ranked, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (cards.isEmpty()) {
        empty_ = railEmptyText(QStringLiteral("آیتمی یافت نشد"), kEmptyHeight, this);
        column->addWidget(empty_);
        return;
    }
    const double w = posterCardWidth(parent ? parent : this);
    const double h = posterCardHeight(parent ? parent : this);
    rail_ = new HorizontalRail(int(std::ceil(h)) + 11, 15, std::nullopt, this);
    const qsizetype shown = std::min<qsizetype>(cards.size(), kMaxCards);
    for (qsizetype i = 0; i < shown; ++i) {
        const MediaCard card = cards.at(i);
        auto* poster = new MediaPosterCard(MediaPosterCardProps::fromCard(
                                               card, [card] { openTitleDetailFromCard(card); }, w),
                                           rail_);
        // Width is cut and height rounded up: 150.5 by 225.2 gives 150 by 226. The rail is 11
        // higher than that same rounded height.
        poster->setFixedSize(int(w), int(std::ceil(h)));
        // The poster owns its badge; index 0 gets rank 1.
        if (ranked) new TopTenBadge(int(i) + 1, poster);
        cards_.append(poster);
        rail_->addItem(poster);
    }
    column->addWidget(rail_);
}

}  // namespace catalogue
