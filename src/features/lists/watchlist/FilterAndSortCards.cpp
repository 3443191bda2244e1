/*
 * Narrows a fetched list of cards by genre and rating and then orders what is left, working on a
 * copy so that the caller can run it again from the same full list. A card without a readable
 * score counts as 0 in both the rating floor and the sort.
 */
#include "features/lists/watchlist/FilterAndSortCards.h"

#include "core/MediaSort.h"

#include <algorithm>
#include <cmath>

namespace lists {

double cardRatingValue(const MediaCard& card) {
    bool ok = false;
    const double value = card.rating.trimmed().toDouble(&ok);
    // "nan" and "inf" read as numbers: a missing score, else they pass every
    // minimum and break the sort's ordering.
    return ok && std::isfinite(value) ? value : 0.0;
}

QList<MediaCard> filterAndSortCards(const QList<MediaCard>& cards, const QString& genre, int minImdb,
                                    const QString& sortLabel) {
    QList<MediaCard> out = cards;
    const QString wanted = genre.trimmed();
    if (!genre.isEmpty() && genre != cardsort::kAllGenres) {
        // A card with no genres at all goes too, since none_of is true for an empty list.
        out.removeIf([&wanted](const MediaCard& card) {
            return std::none_of(card.genres.begin(), card.genres.end(),
                                [&wanted](const QString& g) { return g.trimmed() == wanted; });
        });
    }
    // A floor of 7 keeps "7.0" and drops "6.9" and unrated cards.
    if (minImdb > 0) out.removeIf([minImdb](const MediaCard& card) { return cardRatingValue(card) < double(minImdb); });
    const MediaSort sort = mediaSortFromLabel(sortLabel);
    if (sort == MediaSort::oldest) {
        std::reverse(out.begin(), out.end());
    } else if (sort == MediaSort::imdb || sort == MediaSort::popular) {
        std::stable_sort(out.begin(), out.end(), [](const MediaCard& a, const MediaCard& b) {
            return cardRatingValue(a) > cardRatingValue(b);
        });
    }
    return out;
}

}  // namespace lists
