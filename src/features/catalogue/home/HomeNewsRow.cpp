/*
 * Lays the news items out as cards in a horizontal rail, or shows a text of the same height when
 * there are none. The choice is made once, in the constructor, so other items need a new row.
 */
#include "features/catalogue/home/HomeNewsRow.h"

#include "features/catalogue/home/HomeNewsCard.h"
#include "features/catalogue/home/RailEmptyText.h"
#include "ui/components/HorizontalRail.h"

#include <cmath>
#include <QLabel>
#include <QVBoxLayout>

namespace catalogue {

HomeNewsRow::HomeNewsRow(const QList<NewsItem>& items, std::function<void(const NewsItem&)> onTap, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (items.isEmpty()) {
        empty_ = railEmptyText(QStringLiteral("در حال حاضر خبری برای نمایش وجود ندارد."), kHeight, this);
        column->addWidget(empty_);
        return;
    }
    auto* rail = new HorizontalRail(kHeight, 15, 15, this);
    for (const NewsItem& item : items) {
        // The closure holds its own copy of the item, so a tap does not depend on the caller's
        // list still existing.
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

}  // namespace catalogue
