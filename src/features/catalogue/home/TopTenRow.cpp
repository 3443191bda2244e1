/*
 * Switches on the base row's ranking and reads the rank texts back from the posters.
 */
#include "features/catalogue/home/TopTenRow.h"

#include "features/catalogue/home/ClampedText.h"
#include "features/catalogue/home/TopTenBadge.h"
#include "ui/components/MediaPosterCard.h"

#include <cmath>
#include <QLabel>

namespace catalogue {

TopTenRow::TopTenRow(const QList<MediaCard>& cards, QWidget* parent) : HomeTitleRow(cards, true, parent) {}

QStringList TopTenRow::rankTexts() const {
    QStringList out;
    for (MediaPosterCard* card : cards()) {
        // Badges are direct children of their posters. TopTenBadge has no Q_OBJECT, so
        // qobject_cast cannot be used for it.
        for (QObject* child : card->children())
            if (auto* badge = dynamic_cast<TopTenBadge*>(child)) out.append(badge->text());
    }
    return out;
}

}  // namespace catalogue
