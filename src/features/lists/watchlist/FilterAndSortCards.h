#pragma once

#include "core/MediaCard.h"

#include <QList>
#include <QString>

namespace lists {

// The genre that means all genres.
namespace cardsort {
inline const QString kAllGenres = QStringLiteral("همه");
}  // namespace cardsort

// A card's rating as a number: its rating text read as a decimal, 0 when it is not one.
double cardRatingValue(const MediaCard& card);

// The client-side filter and sort of a fetched list (a new list; `cards` is not
// changed): the genre (unless empty or "همه") kept when one of a card's genres,
// trimmed, equals it trimmed; a rating floor when `minImdb` is above 0; then
// the sort sheet's label read as a MediaSort: the oldest order reverses the
// server's order, the IMDb and most-voted orders sort by rating, highest first
// (equal ratings keep the server's order); any other keeps the server's order.
QList<MediaCard> filterAndSortCards(const QList<MediaCard>& cards, const QString& genre, int minImdb,
                                    const QString& sortLabel);

}  // namespace lists
